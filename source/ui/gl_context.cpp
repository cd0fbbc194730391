/*
 * Wraps the fixed-function OpenGL calls of the 3D views and keeps one context that
 * sharedGLContextFor makes on first use and binds to the canvas asked for. The other methods act
 * on whichever context is current, so that call comes first. Errors are read through a replaceable
 * source.
 */
#include "ui/gl_context.h"

#include <wx/log.h>

#include <GL/gl.h>

#include <memory>
#include <utility>

namespace {
eGLErrorSource& errorSource()
{
    // A function-local static, so it exists by the first call whatever the order of start-up.
    static eGLErrorSource source = [] { return unsigned(glGetError()); };
    return source;
}

std::unique_ptr<eGLContext>& sharedContext()
{
    static std::unique_ptr<eGLContext> context;
    return context;
}
} // namespace

// Hands back the previous source so a caller can restore it; an empty one brings back glGetError.
eGLErrorSource setGLErrorSource(eGLErrorSource source)
{
    eGLErrorSource previous = std::move(errorSource());
    errorSource() = source ? std::move(source) : eGLErrorSource([] { return unsigned(glGetError()); });
    return previous;
}

void CheckGLError()
{
    unsigned last = GL_NO_ERROR;
    for (;;) {
        const unsigned error = errorSource()();
        if (error == GL_NO_ERROR)
            return;
        // An error that comes back at once would be read for ever.
        if (error == last) {
            // Readings of 1280, 1281, 0 log two errors; 1280, 1280 logs one and ends here.
            wxLogError("OpenGL error state couldn't be reset.");
            return;
        }
        last = error;
        wxLogError("OpenGL error %d", int(error));
    }
}

eGLContext::eGLContext(wxGLCanvas* canvas, const wxGLContext* other) : wxGLContext(canvas, other)
{
    if (!IsOK() || !SetCurrent(*canvas))
        return;
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.8, 0.8, -0.8, 0.8, 1, 1000);
    CheckGLError();
}

void eGLContext::setProjection(bool orthographic)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (orthographic)
        glOrtho(-0.6, 0.6, -0.6, 0.6, 1, 100);
    else
        glFrustum(-0.5, 0.5, -0.5, 0.5, 1, 100);
    // Leaves the modelview matrix selected, so later transforms don't alter the projection.
    glMatrixMode(GL_MODELVIEW);
}

void eGLContext::clear(float red, float green, float blue, bool withDepth)
{
    glClearColor(red, green, blue, 1.0f);
    glClear(withDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
}

void eGLContext::setLighting(bool on)
{
    if (!on) {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glDisable(GL_COLOR_MATERIAL);
        return;
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat ambient[] = {1.0f, 0.9f, 0.9f, 0.0f};
    const GLfloat diffuse[] = {1.0f, 0.7f, 0.7f, 0.7f};
    // The last value, 0, makes this a direction; OpenGL turns it by the modelview matrix in force
    // at the call.
    const GLfloat position[] = {0.5f, 0.1f, 0.5f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

eGLContext* sharedGLContextFor(wxGLCanvas* canvas)
{
    if (!canvas || !canvas->IsShownOnScreen())
        return nullptr;
    std::unique_ptr<eGLContext>& shared = sharedContext();
    if (!shared) {
        auto made = std::make_unique<eGLContext>(canvas, nullptr);
        // Nothing is stored on failure, so the next call tries again.
        if (!made->IsOK())
            return nullptr;
        shared = std::move(made);
    }
    if (!shared->SetCurrent(*canvas))
        return nullptr;
    return shared.get();
}

// Pointers handed out earlier become invalid; the next request makes a new context.
void deleteSharedGLContext() { sharedContext().reset(); }
