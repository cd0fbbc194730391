#pragma once
// The OpenGL rendering context that every OpenGL canvas of the program shares.
#include <wx/glcanvas.h>

class eGLContext : public wxGLContext {
public:
    explicit eGLContext(wxGLCanvas* canvas, const wxGLContext* other = nullptr);
};
