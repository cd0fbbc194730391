// The shared OpenGL context on Xvfb's software GL: none for a canvas not shown, the
// projection steps leaving the model-view matrix selected, clear read back with
// glReadPixels, and the error check's log lines from an injected error sequence.
#include "app/my_app.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/gl_context.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Feeds CheckGLError a scripted error sequence and returns the texts it logged, so the check can
// be tested without a GL context. The source hands out the codes of pending in order and then 0,
// which is GL_NO_ERROR, for as long as it is asked.
std::vector<std::string> checkWith(std::vector<unsigned> pending)
{
    size_t at = 0;
    const eGLErrorSource previous = setGLErrorSource([&] { return at < pending.size() ? pending[at++] : 0u; });
    eLogCapture log;
    CheckGLError();
    // The injected source refers to the locals at and pending, so the previous one must be back in
    // place before this function returns.
    setGLErrorSource(previous);
    std::vector<std::string> lines;
    for (const auto& r : log.records) {
        EXPECT_EQ(r.first, wxLOG_Error);
        lines.push_back(r.second);
    }
    return lines;
}

TEST(GLErrorCheck, LogsEachPendingErrorOnceAndStopsAtOneThatRepeats)
{
    EXPECT_EQ(checkWith({}), std::vector<std::string>{});
    // The log prints the code in decimal: 0x500 is 1280 and 0x502 is 1282.
    EXPECT_EQ(checkWith({0x500, 0x502}), (std::vector<std::string>{"OpenGL error 1280", "OpenGL error 1282"}));
    // Three equal codes give two lines: the first is logged, and its repeat ends the check with
    // the second message.
    EXPECT_EQ(checkWith({0x501, 0x501, 0x501}),
              (std::vector<std::string>{"OpenGL error 1281", "OpenGL error state couldn't be reset."}));
}

class GLCanvasFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "gl", wxDefaultPosition, wxSize(200, 160));
        wxGLAttributes attributes;
        attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
        canvas = new wxGLCanvas(frame, attributes);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas, 1, wxEXPAND);
        frame->SetSizer(sizer);
    }
    void TearDown() override
    {
        // The shared context goes first, while the canvas it was obtained with still exists.
        MyApp::deleteSharedGLContext();
        frame->Destroy();
        // Destroy only queues a top-level window for deletion, so events must run for the frame
        // and its canvas to go.
        eTestEnv::pumpEvents(20);
    }
    wxFrame* frame = nullptr;
    wxGLCanvas* canvas = nullptr;
};

TEST_F(GLCanvasFrame, NoContextBeforeTheCanvasIsShown)
{
    EXPECT_EQ(MyApp::getSharedGLContext(canvas), nullptr);
    frame->Show();
    eTestEnv::pumpEvents(200);
    EXPECT_NE(MyApp::getSharedGLContext(canvas), nullptr);
}

TEST_F(GLCanvasFrame, ProjectionClearAndLighting)
{
    frame->Show();
    eTestEnv::pumpEvents(200);
    eGLContext* gl = MyApp::getSharedGLContext(canvas);
    ASSERT_NE(gl, nullptr);
    // glViewport takes physical pixels while the client size is logical: at scale 2, 100 x 80
    // becomes 200 x 160.
    const wxSize size = canvas->GetClientSize() * canvas->GetContentScaleFactor();
    glViewport(0, 0, size.x, size.y);
    GLint depthTest = 0;
    glGetIntegerv(GL_DEPTH_TEST, &depthTest);
    EXPECT_EQ(depthTest, 1);
    // The frustum comes second, so a projection multiplied onto the orthographic one would show up
    // as 3.33 in m[0] instead of 2.
    for (const bool ortho : {true, false}) {
        gl->setProjection(ortho);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW) << ortho;
        GLfloat m[16] = {};
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        // Orthographic: 2 / 1.2 on the diagonal; the frustum: 2 x near / 1.
        EXPECT_NEAR(m[0], ortho ? 2 / 1.2f : 2.0f, 1e-5) << ortho;
        // The matrix is stored by columns, so m[11] is the bottom row of the third column: -1
        // makes w equal -z for perspective, 0 leaves w alone.
        EXPECT_NEAR(m[11], ortho ? 0.0f : -1.0f, 1e-6) << ortho;
    }
    gl->clear(0.6f, 0.2f, 1.0f, true);
    glFinish();
    unsigned char pixel[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // No buffers were swapped, so the cleared picture is still in the back buffer.
    glReadBuffer(GL_BACK);
    glReadPixels(size.x / 2, size.y / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    // 0.6, 0.2 and 1.0 times 255 are 153, 51 and 255, whole numbers that leave no rounding to
    // allow for.
    EXPECT_EQ(int(pixel[0]), 153);
    EXPECT_EQ(int(pixel[1]), 51);
    EXPECT_EQ(int(pixel[2]), 255);
    gl->setLighting(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLfloat diffuse[4] = {};
    // Light 0 starts with a diffuse colour of 1.0 in GL, so 0.7 can't be the default.
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[1], 0.7f);
    gl->setLighting(false);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    eLogCapture log;
    // Reads the real error state: an error still pending from the calls above would be logged
    // here.
    CheckGLError();
    EXPECT_TRUE(log.records.empty());
}

} // namespace
