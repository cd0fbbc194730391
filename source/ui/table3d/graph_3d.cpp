/*
 * Renders a table as a coloured surface in a unit box with immediate-mode OpenGL, on a context
 * shared with other canvases. A paint event runs render(), which sets up the view, draws box and
 * walls, then the surface in two passes, and finally grid lines and selected points; the buffers
 * are swapped afterwards. These steps hand GL state on to each other, above all culling, winding
 * and depth function, so their order matters. Dragging only changes the two angles and asks for a
 * new paint.
 */
#include "ui/table3d/graph_3d.h"

#include "model/memorymap/table_model.h"
#include "foundation/configuration.h"
#include "ui/gl_context.h"
#include "ui/table3d/table3d.h"

#include <wx/dcclient.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The depth buffer serves the depth test in render(), the double buffer the SwapBuffers() in
// onPaint().
wxGLAttributes canvasAttributes()
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
    return attributes;
}

// One grid point of the surface: its place in the box, its height before centring, which picks the
// colour, and whether its cell is selected.
struct eCorner {
    float x, y, z;
    float value;
    bool selected;
};

void paletteColour(float value, float rgb[3])
{
    const wxColour c = theConfiguration.getPaletteColour(value, 1.0f, 1.0f);
    rgb[0] = c.Red() / 255.0f;
    rgb[1] = c.Green() / 255.0f;
    rgb[2] = c.Blue() / 255.0f;
}

// Only emits four vertices, so it must stand between glBegin and glEnd; the caller's mode makes
// them an outline or a filled face.
void quad(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
          float z3)
{
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
    glVertex3f(x3, y3, z3);
}

// Two loops across z and two across y cover all twelve edges; the four edges along x are drawn
// twice.
void drawBox()
{
    glColor3f(0.1f, 0.1f, 0.1f);
    for (float z : {-0.5f, 0.5f}) {
        glBegin(GL_LINE_LOOP);
        quad(-0.5f, -0.5f, z, -0.5f, 0.5f, z, 0.5f, 0.5f, z, 0.5f, -0.5f, z);
        glEnd();
    }
    for (float y : {0.5f, -0.5f}) {
        glBegin(GL_LINE_LOOP);
        quad(-0.5f, y, -0.5f, -0.5f, y, 0.5f, 0.5f, y, 0.5f, 0.5f, y, -0.5f);
        glEnd();
    }
}

// Normals point into the box and each wall is wound clockwise as seen from inside. That winding,
// the x mirror in render() and the culling state belong together: reversing one alone swaps which
// walls are hidden.
void drawWalls()
{
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    quad(-0.5f, -0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, -0.5f, -0.5f);
    glNormal3f(0, 0, -1);
    quad(0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f);
    glNormal3f(0, -1, 0);
    // Top and bottom sit 0.001 outside the box, so surface parts at height 0.5 or -0.5 don't share
    // their depth and flicker.
    quad(-0.5f, 0.501f, -0.5f, -0.5f, 0.501f, 0.5f, 0.5f, 0.501f, 0.5f, 0.5f, 0.501f, -0.5f);
    glNormal3f(0, 1, 0);
    quad(0.5f, -0.501f, -0.5f, 0.5f, -0.501f, 0.5f, -0.5f, -0.501f, 0.5f, -0.5f, -0.501f, -0.5f);
    glNormal3f(1, 0, 0);
    quad(-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, -0.5f, -0.5f, -0.5f, -0.5f);
    glNormal3f(-1, 0, 0);
    quad(0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f);
    glEnd();
}
} // namespace

wxBEGIN_EVENT_TABLE(eGraph3D, wxGLCanvas)
    EVT_PAINT(eGraph3D::onPaint)
    EVT_MOUSE_EVENTS(eGraph3D::onMouse)
    EVT_ERASE_BACKGROUND(eGraph3D::onEraseBackground)
wxEND_EVENT_TABLE()

eGraph3D::eGraph3D(wxWindow* parent, eTableModel* model, eTable3D* grid)
    : wxGLCanvas(parent, canvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "GLCanvas"), model(model),
      grid(grid)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Growing the parent by one pixel and back makes it lay out its new child.
    const wxSize size = parent->GetSize();
    parent->SetSize(size.x + 1, size.y);
    parent->SetSize(size);
}

void eGraph3D::onPaint(wxPaintEvent&)
{
    // Must exist even when nothing is drawn: without a paint DC the area stays invalid and some
    // platforms keep sending paint events.
    wxPaintDC dc(this);
    if (!IsShownOnScreen())
        return;
    if (model && model->getRowCount() > 1) {
        if (!render())
            return;
    } else if (!sharedGLContextFor(this)) {
        return;
    }
    SwapBuffers();
}

bool eGraph3D::render()
{
    eGLContext* gl = sharedGLContextFor(this);
    if (!gl || !model)
        return false;
    gl->setProjection(topView);
    // The viewport counts physical pixels: a client area of 400 by 300 at scale 2 needs 800 by
    // 600.
    const wxSize size = GetClientSize() * GetContentScaleFactor();
    glViewport(0, 0, size.x, size.y);

    const int cols = model->getColumnCount();
    const int rows = model->getRowCount();
    std::vector<float> xs(size_t(std::max(cols, 0))), zs(size_t(std::max(rows, 0)));
    for (int i = 0; i < cols; i++)
        xs[size_t(i)] = float(model->getXBinPosition(i));
    for (int j = 0; j < rows; j++)
        zs[size_t(j)] = float(model->getYBinPosition(j));

    gl->clear(0.6f, 0.6f, 0.6f, true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // GL applies the last transform first: the model is mirrored in x, turned about y, tilted
    // about x and only then moved 2 units away, so it turns about its own centre.
    glTranslatef(0.0f, 0.0f, -2.0f);
    gl->setLighting(true);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    if (topView) {
        // Afterwards the row axis points up in eye space and the height lies along the line of
        // sight. There is no x mirror in this view.
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(0.0f, 0.0f, 1.0f, 0.0f);
    } else {
        glRotatef(rotationX, 1.0f, 0.0f, 0.0f);
        glRotatef(rotationY, 0.0f, 1.0f, 0.0f);
        glScalef(-1.0f, 1.0f, 1.0f);
    }
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    if (!topView)
        drawBox();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    if (!topView)
        drawWalls();
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glFrontFace(GL_CCW);
    glDepthFunc(GL_LEQUAL);

    // Moves positions and heights from 0..1 to the box around the origin: position 0.25 and height
    // 1 become x = -0.25 and y = 0.5.
    auto corner = [&](int col, int row) {
        return eCorner{xs[size_t(col)] - 0.5f, model->getNormalizedCellValue(col, row) - 0.5f, zs[size_t(row)] - 0.5f,
                       model->getNormalizedCellValue(col, row), grid && grid->isCellSelected(col, row)};
    };
    auto quadCorners = [&](int u, int s, eCorner c[4]) {
        c[0] = corner(u, s);
        c[1] = corner(u + 1, s);
        c[2] = corner(u + 1, s + 1);
        c[3] = corner(u, s + 1);
    };

    // First pass: one side of the surface at 35 percent of its palette colour. The second pass
    // flips glFrontFace and so draws the other side. Between glBegin and glEnd only vertex calls
    // are allowed, so the model and palette getters used here must make no other GL calls.
    glBegin(GL_QUADS);
    for (int u = 0; u + 1 < cols; u++)
        for (int s = 0; s + 1 < rows; s++) {
            eCorner c[4];
            quadCorners(u, s, c);
            for (const eCorner& k : c) {
                float rgb[3];
                paletteColour(k.value, rgb);
                glColor3f(rgb[0] * 0.35f, rgb[1] * 0.35f, rgb[2] * 0.35f);
                glVertex3f(k.x, k.y, k.z);
            }
        }
    glEnd();

    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glEnable(GL_COLOR_MATERIAL);
    glBegin(GL_QUADS);
    for (int u = 0; u + 1 < cols; u++)
        for (int s = 0; s + 1 < rows; s++) {
            eCorner c[4];
            quadCorners(u, s, c);
            // The cross product of two edges at c[1] gives one normal for the whole cell. If it
            // has no length it stays zero, which yields the shade of a flat cell.
            const float ax = c[0].x - c[1].x, ay = c[0].y - c[1].y, az = c[0].z - c[1].z;
            const float bx = c[2].x - c[1].x, by = c[2].y - c[1].y, bz = c[2].z - c[1].z;
            float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (length > 0.0f) {
                nx /= length;
                ny /= length;
                nz /= length;
            }
            // GL lighting is already off, so light is mixed into the colour by hand. The shade
            // runs from 0 to 2 and is 1 for a flat cell, where a channel of 0.8 becomes 0.6, or
            // 0.96 * 0.8 + 0.05 = 0.818 when selected. GL clamps results above 1.
            const float shade = 1.0f - nz;
            for (const eCorner& k : c) {
                float rgb[3];
                paletteColour(k.value, rgb);
                for (float& channel : rgb)
                    channel = k.selected ? ((shade * 0.2f + 0.6f) * 1.2f) * channel + 0.05f
                                         : (shade * 0.25f + 0.5f) * channel;
                glColor3f(rgb[0], rgb[1], rgb[2]);
                glVertex3f(k.x, k.y, k.z);
            }
        }
    glEnd();

    glDisable(GL_LIGHTING);
    // The lines reuse the surface's vertices, so where depths come out equal GL_LESS would drop
    // them.
    glDepthFunc(GL_LEQUAL);
    for (int u = 0; u + 1 < cols; u++)
        for (int s = 0; s + 1 < rows; s++) {
            eCorner c[4];
            quadCorners(u, s, c);
            glBegin(GL_LINE_LOOP);
            for (const eCorner& k : c) {
                if (k.selected)
                    glColor3f(1.0f, 1.0f, 1.0f);
                else
                    glColor3f(0.1f, 0.1f, 0.1f);
                glVertex3f(k.x, k.y, k.z);
            }
            glEnd();
        }

    glPointSize(5.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    for (int col = 0; col < cols; col++)
        for (int row = 0; row < rows; row++)
            if (grid && grid->isCellSelected(col, row)) {
                const eCorner k = corner(col, row);
                glVertex3f(k.x, k.y, k.z);
            }
    glEnd();
    glFlush();
    CheckGLError();
    return true;
}

void eGraph3D::onMouse(wxMouseEvent& event)
{
    if (topView)
        return;
    // Tested before the drag code, so that a double click restores the starting angles.
    if (event.LeftDClick()) {
        rotationX = startRotationX;
        rotationY = startRotationY;
        Refresh(false);
        return;
    }
    // Remembers the press position, so the first movement is measured from there and the surface
    // doesn't jump.
    if (event.LeftDown()) {
        lastX = event.GetX();
        lastY = event.GetY();
        return;
    }
    if (!event.LeftIsDown())
        return;
    const int x = event.GetX();
    const int y = event.GetY();
    // One pixel is one degree: from the start angles, 10 pixels right and 5 down give rotationY
    // -156 and rotationX 26.
    rotationY += float(x - lastX);
    rotationX += float(y - lastY);
    if (x != lastX || y != lastY)
        Refresh(false);
    lastX = x;
    lastY = y;
}
