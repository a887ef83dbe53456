// The Open command's view of a window, over a form and a picture control
// that only record what they are told: the outer size Open gives the form
// for a picture, and the key pixels shown before the pointer is reported.

#include "app/ComponentBase.h"
#include "app/OpenTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class RecordingForm : public FormSize<RecordingForm> {
    friend FormSize<RecordingForm>;

public:
    form::Size outer() const { return {outerWidth(), outerHeight()}; }

private:
    void applySize() {}
};

class RecordingImage : public ImageBase<RecordingImage> {
    friend ImageBase<RecordingImage>;

public:
    std::vector<std::string> calls;

    void repaint() { calls.push_back(pointerEnabled_ ? "repaint, pointer on" : "repaint"); }

private:
    void pictureReplaced() { calls.push_back("shown"); }
};

struct FitCase {
    const char* name;
    std::int32_t width, height;
    form::Size outer;
};

class FitsTheForm : public testing::TestWithParam<FitCase> {};

TEST_P(FitsTheForm, ToThePictureTheStripAndTheFrame)
{
    const FitCase& c = GetParam();
    RecordingForm form;
    RecordingImage image;
    OpenTarget<RecordingForm, RecordingImage> target(form, image);
    target.fitToPicture(c.width, c.height);
    EXPECT_EQ(form.outer(), c.outer);
}

// Width and height differ in each row, so a swap shows.
const FitCase fitCases[] = {
    {"wider than tall", 320, 200, {326, 250}},
    {"taller than wide", 40, 300, {46, 350}},
    {"one row", 1000, 1, {1006, 51}},
};

INSTANTIATE_TEST_SUITE_P(OpenTarget, FitsTheForm, testing::ValuesIn(fitCases),
                         [](const testing::TestParamInfo<FitCase>& info) {
                             return "row" + std::to_string(info.index);
                         });

TEST(OpenTarget, ShowsThePictureThenTheKeyPixelsThenReportsThePointer)
{
    RecordingForm form;
    RecordingImage image;
    OpenTarget<RecordingForm, RecordingImage> target(form, image);
    Picture& held = target.replacePicture(Picture::bitmap(3, 2, clWhite));
    EXPECT_EQ(&held, &image.picture());
    EXPECT_EQ(held.width(), 3);
    EXPECT_FALSE(image.pointerEnabled());
    target.enablePointer();
    EXPECT_TRUE(image.pointerEnabled());
    EXPECT_EQ(image.calls, (std::vector<std::string>{"shown", "repaint"}));
}

} // namespace
