#pragma once
// The OpenGL rendering context that every OpenGL canvas of the program shares, with the few
// fixed-function scene steps the table graph uses. Every operation but the constructor
// expects the context current on the canvas being painted.
#include <wx/glcanvas.h>

#include <functional>

class eGLContext : public wxGLContext {
public:
    // Makes the context current on the canvas and sets depth testing and a first projection.
    explicit eGLContext(wxGLCanvas* canvas, const wxGLContext* other = nullptr);
    ~eGLContext() override = default;

    // Orthographic box -0.6..0.6, else the frustum -0.5..0.5, near 1, far 100; the
    // model-view matrix is selected afterwards.
    void setProjection(bool orthographic);
    void clear(float red, float green, float blue, bool withDepth);
    void setLighting(bool on);
};

// The one context every canvas shares, made for the first canvas asked for (once it is shown:
// GTK gives none before) and made current on the canvas given each time; null when there is
// none, and the caller then skips drawing. Owned here; callers never delete it.
eGLContext* sharedGLContextFor(wxGLCanvas* canvas);
void deleteSharedGLContext();

// Where CheckGLError reads pending errors (glGetError unless replaced); returns the one it
// replaces. Tests inject error sequences through it.
using eGLErrorSource = std::function<unsigned()>;
eGLErrorSource setGLErrorSource(eGLErrorSource source);

// Logs every pending OpenGL error at error level, once each.
void CheckGLError();
