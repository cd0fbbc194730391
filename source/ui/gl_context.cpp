#include "ui/gl_context.h"

eGLContext::eGLContext(wxGLCanvas* canvas, const wxGLContext* other) : wxGLContext(canvas, other) {}
