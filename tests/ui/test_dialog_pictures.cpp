// The mission-properties and briefing-page dialogs offscreen on real files:
// bitmaps written with the bitmap writer, briefing pictures and palettes
// written here from their format.

#include "qt_dialog_support.h"

#include "editor/files/bmp_file.h"
#include "editor/model/string_table.h"
#include "editor/skin/cool_button.h"
#include "editor/skin/cool_edit.h"
#include "editor/skin/cool_tree_ctrl.h"
#include "editor/ui/dialogs/edit_page.h"
#include "editor/ui/dialogs/properties_edit.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "tests/support/editor_on_game.h"
#include "tests/support/files.h"
#include "tests/support/mission_picture_check.h"

#include <QImage>
#include <QTest>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace plotwright::model;
using namespace plotwright::files;
using namespace plotwright::control;
using namespace plotwright::editing;
using namespace plotwright::ui;

namespace fs = std::filesystem;

using namespace dialogtest;
using namespace testsupport;

namespace {

// Writes the low byte first, over bytes that must already exist: out needs at least at + 2
// characters. 300 becomes 0x2C, 0x01, and bits above the sixteenth are dropped.
void PutU16(std::string& out, size_t at, unsigned value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

void PutU32(std::string& out, size_t at, std::uint32_t value) {
    // Lowest byte first, as in PutU16, so four existing bytes are needed from at onwards.
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// A frame of a briefing picture: one part of kind 11 (pixels stored as they
// are) filling a width x height rectangle at (x, y) with palette index `index`.
struct SolidFrame {
    // The tests fill these in by position, so the order matters: {10, 4, 20, 60, 13} is a 20 x 60
    // frame at (10, 4) in palette index 13.
    int x = 0, y = 0, width = 8, height = 8;
    unsigned char index = 1;
};

// The bytes of a .gp file with these frames and palette number.
std::string EncodeSolidGp(const std::vector<SolidFrame>& frames, int palette) {
    const size_t count = frames.size();
    // A 14-byte header followed by one 4-byte offset per frame. Three frames make 26 bytes, and
    // the offsets are filled in as each frame is appended.
    std::string file(14 + 4 * count, '\0');
    PutU16(file, 4, static_cast<unsigned>(count));
    PutU16(file, 6, static_cast<unsigned>(palette));
    PutU32(file, 8, 0);
    for (size_t f = 0; f < count; ++f) {
        const SolidFrame& frame = frames[f];
        // Taken before the part is appended, so the current file size is where this frame will
        // start. The first of three frames starts at 26.
        PutU32(file, 14 + 4 * f, static_cast<std::uint32_t>(file.size()));
        const size_t lines = static_cast<size_t>(frame.height);
        // One run line: entries of a skip and a draw of at most 255 pixels.
        std::string line;
        // A draw count is one byte, so wide lines are split. A width of 500 gives two entries,
        // drawing 255 and then 245 pixels, each with a skip of 0.
        for (int left = frame.width; left > 0; left -= 255) {
            line += '\0';
            line += static_cast<char>(left > 255 ? 255 : left);
        }
        line.insert(line.begin(), static_cast<char>(line.size() / 2));
        // Counted from the start of the part, past its 23-byte header and all the run lines. A 40
        // x 30 frame has its pixels at 23 + 3 * 30 = 113, a 500 x 300 one at 23 + 5 * 300 = 1523.
        const size_t dataOffset = 23 + line.size() * lines;
        const std::uint32_t length = static_cast<std::uint32_t>(frame.width * frame.height);
        std::string part(23, '\0');
        PutU32(part, 0, 0xFFFFFFFFu);
        PutU16(part, 4, static_cast<unsigned>(frame.x));
        PutU16(part, 6, static_cast<unsigned>(frame.y));
        PutU16(part, 8, static_cast<unsigned>(frame.width));
        PutU16(part, 10, static_cast<unsigned>(frame.height));
        part[16] = 11;
        // One 32-bit field holds both numbers, the offset in the low 14 bits and the length above
        // it. The shift binds tighter than the |. The offset must stay below 16384 and the length
        // below 262144, or they would run into each other or out of the field; 1523 and 150000
        // both fit.
        PutU32(part, 17, static_cast<std::uint32_t>(dataOffset) | length << 14);
        PutU16(part, 21, static_cast<unsigned>(lines));
        // Every line of a solid rectangle is the same, so one run line is repeated for the whole
        // height.
        for (size_t k = 0; k < lines; ++k)
            part += line;
        // Kind 11 needs no packing: one index byte per pixel, width times height of them.
        part += std::string(length, static_cast<char>(frame.index));
        file += part;
    }
    return file;
}

// A palette file whose entry i is (i, 255 - i, i / 2), entry 1 pure red.
std::string EncodeTestPalette() {
    std::string bytes(768, '\0');
    for (int i = 0; i < 256; ++i) {
        // Entry 13 becomes (13, 242, 6), the colour the preview test expects for Castle's second
        // frame.
        bytes[static_cast<size_t>(3 * i)] = static_cast<char>(i);
        bytes[static_cast<size_t>(3 * i + 1)] = static_cast<char>(255 - i);
        bytes[static_cast<size_t>(3 * i + 2)] = static_cast<char>(i / 2);
    }
    // Has to follow the loop, which would otherwise leave entry 1 as (1, 254, 0). Frames with
    // index 1 are therefore plain red in the previews.
    bytes[3] = static_cast<char>(255);
    bytes[4] = 0;
    bytes[5] = 0;
    return bytes;
}

// Puts a briefing picture into Missions\Pictures and the test palette under
// its number on drive C.
void AddPicture(const GameFolder& game, const std::string& name,
                const std::vector<SolidFrame>& frames, int palette = 7) {
    // The same number goes into the picture's header and into the palette's folder name, which is
    // how the two are matched.
    WriteFile(game.Game() / "Missions" / "Pictures" / name, EncodeSolidGp(frames, palette));
    WriteFile(game.DriveC() / "GpArch" / std::to_string(palette) / "agew_1.pal",
              EncodeTestPalette());
}

// A palette of 16 colours: greys and a few plain colours.
ColorTable SmallPalette() {
    ColorTable palette;
    // Twelve greys in steps of 23, from 0 to 253, so the last still fits in a byte. The four
    // colours after them take indexes 12 to 15.
    for (int i = 0; i < 12; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 23), static_cast<std::uint8_t>(i * 23),
                           static_cast<std::uint8_t>(i * 23)});
    palette.push_back({255, 0, 0});
    palette.push_back({0, 255, 0});
    palette.push_back({0, 0, 255});
    palette.push_back({255, 255, 0});
    return palette;
}

// Gives each test a game folder with a 16-colour default picture, a 24-bit user picture and a path
// for the mission's own picture. No file exists at that path yet, so a test can tell whether
// WriteMissionPicture created one.
class PictureDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt widgets can only be built once the application object exists, so this comes before
        // everything else.
        TestApp();
        game = std::make_unique<EditorOnGame>(table);
        editor = game->editor.get();
        dir = game->game.Game();
        // The default picture: 8 bits, 400 x 224, a 16-colour palette.
        std::vector<std::uint8_t> indices(400 * 224);
        // The index is the row number modulo 16, which gives horizontal stripes. Row 0 is black
        // and row 17 has index 1 again.
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<std::uint8_t>(i / 400 % 16);
        WriteFile(dir / "Data" / "ScEd_default.bmp", EncodeBmp8(400, 224, indices, SmallPalette()));
        // A 24-bit user picture of the same size with colours between the palette's.
        RgbImage user(400, 224);
        // Red grows to the right, green downwards, and blue repeats every 256 steps of x + y. The
        // top right pixel (399, 0) is (255, 0, 143), since 399 % 256 is 143, and the tests use it
        // to recognise this picture.
        for (int y = 0; y < 224; ++y)
            for (int x = 0; x < 400; ++x)
                user.SetPixel(x, y,
                              {static_cast<std::uint8_t>(x * 255 / 399),
                               static_cast<std::uint8_t>(y * 255 / 223),
                               static_cast<std::uint8_t>((x + y) % 256)});
        userPicture = user;
        WriteFile(dir / "Data" / "UserPictures" / "sunset.bmp", EncodeBmp24(user));
        missionPicture = dir / "UserMissions" / "Ashford" / "Ashford.bmp";
        // Creates only the folder; the picture itself is left to the tests.
        fs::create_directories(missionPicture.parent_path());
        // The editor keeps this path in the game's own form, so the host path is converted first.
        editor->Paths().picture = platform::GamePathFromHost(missionPicture);
    }
    // The editor belongs to game, so the raw editor pointer must not be used after this.
    void TearDown() override { game.reset(); }

    // Declared before game, which is built on it, so that it is destroyed after it.
    ControlTable table;
    std::unique_ptr<EditorOnGame> game;
    ScenEditor* editor = nullptr;
    fs::path dir;
    fs::path missionPicture;
    RgbImage userPicture;
};

// The picture is shown in its full colours while the dialog is open, and is reduced to the default
// palette only when it is written.
TEST_F(PictureDialogs, UserPictureIsSavedInTheDefaultPalette) {
    CPropertiesEdit dialog(table);
    // The exchange texts carry the title and description into the dialog, so they are set before
    // RunModal.
    editor->SetExchangeText("Ashford Bay");
    editor->SetExchangeText2("Hold the bay.");
    // RunModal blocks until the dialog closes, so the first function does its checks while the
    // second is still running. It has to end with a click that closes the dialog.
    WhileModal(
        [&] {
            EXPECT_EQ(dialog.TitleEdit()->WindowText(), "Ashford Bay");
            EXPECT_EQ(dialog.DescriptionEdit()->WindowText(), "Hold the bay.");
            EXPECT_EQ(dialog.Pictures().DefaultPaletteSize(), 16);
            EXPECT_EQ(dialog.Area()->size(), QSize(400, 224));
            EXPECT_TRUE(dialog.LoadPicture(dir / "Data" / "UserPictures" / "sunset.bmp"));
            // The exact gradient colour, which is not in the 16-colour palette, shows that the
            // area holds the unreduced picture.
            EXPECT_EQ(dialog.Area()->Image().pixelColor(399, 0), QColor(255, 0, 143));
            Screenshot(dialog, "dialog_properties");
            dialog.TitleEdit()->SetWindowText("Storm over Ashford");
            Click(dialog.OkButton());
        },
        [&] { dialog.RunModal(Txt("txtMissProp")); });
    EXPECT_EQ(editor->ExchangeText(), "Storm over Ashford");

    // OK only returns the title and keeps the picture in the dialog object. The file is written by
    // this separate call, after the dialog has closed.
    dialog.WriteMissionPicture();
    ExpectMissionPicture(ReadFile(missionPicture), userPicture, SmallPalette());
}

TEST_F(PictureDialogs, UnreadablePictureWarnsAndKeepsTheCurrentOne) {
    CPropertiesEdit dialog(table);
    // Starts with the BM signature but has no usable header after it, so the loader has to look
    // further than the first two bytes.
    WriteFile(dir / "Data" / "UserPictures" / "broken.bmp", "BM this is no bitmap");
    WhileModal(
        [&] {
            // A good picture is loaded first, so there is something for the failed load to
            // preserve.
            ASSERT_TRUE(dialog.LoadPicture(dir / "Data" / "UserPictures" / "sunset.bmp"));
            const QImage before = dialog.Area()->Image();
            // The warning is printed to stderr here, with no box to wait for a click, so the test
            // can read its text.
            testing::internal::CaptureStderr();
            EXPECT_FALSE(dialog.LoadPicture(dir / "Data" / "UserPictures" / "broken.bmp"));
            const std::string printed = testing::internal::GetCapturedStderr();
            EXPECT_NE(printed.find("Plotwright: Cannot load picture \""), std::string::npos)
                << printed;
            EXPECT_NE(printed.find("broken.bmp\""), std::string::npos) << printed;
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.Area()->Image(), before);
            // Set default makes the default picture the current one.
            Click(dialog.Widgets().Get(1058));
            EXPECT_EQ(dialog.Area()->Image().pixelColor(0, 0), QColor(0, 0, 0));
            Click(dialog.CancelButton());
        },
        [&] { dialog.RunModal("Properties"); });
    // Cancel closes the dialog without dropping the current picture.
    EXPECT_TRUE(dialog.Pictures().HasCurrent());
}

TEST_F(PictureDialogs, SavingWithoutPictureKeepsAnExistingFile) {
    CPropertiesEdit dialog(table);
    // No current picture and no file yet: the default picture is copied.
    dialog.WriteMissionPicture();
    // Compared byte for byte, so the default has to arrive as an exact copy.
    EXPECT_EQ(ReadFile(missionPicture), ReadFile(dir / "Data" / "ScEd_default.bmp"));
    // An opened mission's own picture stays as it is.
    WriteFile(missionPicture, EncodeBmp24(userPicture));
    // There is still no current picture, but a file now exists and must not be replaced by the
    // default.
    dialog.WriteMissionPicture();
    EXPECT_EQ(ReadFile(missionPicture), EncodeBmp24(userPicture));

    // Shown without a current picture, the dialog loads the one at the picture path.
    WhileModal([&] { Click(dialog.OkButton()); }, [&] { dialog.RunModal("Properties"); });
    ASSERT_TRUE(dialog.Pictures().HasCurrent());
    // The default picture is black along its top row, so this colour can only come from the
    // mission's own file.
    EXPECT_EQ(dialog.Area()->Image().pixelColor(399, 0), QColor(255, 0, 143));
    dialog.ClearPicture();
    EXPECT_FALSE(dialog.Pictures().HasCurrent());

    // Without a default picture nothing is written.
    fs::remove(dir / "Data" / "ScEd_default.bmp");
    // The mission picture is removed as well, so that finding no file afterwards proves that
    // nothing was written.
    fs::remove(missionPicture);
    // A new dialog object, with no current picture left over from the steps above.
    CPropertiesEdit fresh(table);
    fresh.WriteMissionPicture();
    EXPECT_FALSE(fs::exists(missionPicture));
}

// Adds a pictures folder holding two known briefing pictures, and a page dialog that lists them.
// The pictures have to be on disk before List runs, and the list has to be filled before the
// dialog reads it.
class PageDialog : public PictureDialogs {
protected:
    void SetUp() override {
        PictureDialogs::SetUp();
        // Only the pictures of this test.
        fs::remove_all(dir / "Missions" / "Pictures");
        // Made again straight away, because List throws when the folder is missing.
        fs::create_directories(dir / "Missions" / "Pictures");
        // Castle has three frames, in red, entry 13 and entry 14, so the preview's colour tells
        // which one is shown.
        AddPicture(game->game, "Castle.gp",
                   {{0, 0, 40, 30, 1}, {10, 4, 20, 60, 13}, {0, 0, 8, 8, 14}});
        // The first frame, 500 x 300, is there for the test that shrinks a frame into the preview.
        AddPicture(game->game, "Harbour.gp", {{0, 0, 500, 300, 1}, {0, 0, 16, 16, 1}});
        pictures.List(game->game.GamePath());
        page = std::make_unique<CEditPage>(table, pictures);
        page->ReadListedPictures();
        ASSERT_EQ(page->Pictures().Count(), 2);
        // The order of the listing is not assumed. Castle may be at 0 or 1, and Harbour is then at
        // 1 - castle.
        castle = page->Pictures().FileName(0) == "Castle.gp" ? 0 : 1;
    }
    void TearDown() override {
        // The dialog goes first, while the editor and game it was built on still exist.
        page.reset();
        PictureDialogs::TearDown();
    }
    QColor CentreOfPreview() const {
        const QImage& image = page->Preview()->Image();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    // Declared before page, which is constructed from it, so it is destroyed later.
    PagePictures pictures;
    std::unique_ptr<CEditPage> page;
    int castle = 0;
};

TEST_F(PageDialog, NewPageShowsTheFirstFrameAndFollowsTheTree) {
    ASSERT_EQ(page->Tree()->Tree().size(), 2u);
    // One child per frame, labelled from 1, so children[2] reads "3".
    EXPECT_EQ(page->Tree()->Tree()[static_cast<size_t>(castle)]->children.size(), 3u);
    EXPECT_EQ(page->Tree()->Tree()[static_cast<size_t>(castle)]->children[2]->text, "3");
    // With -1 the dialog opens as a new page, on frame 0 of the first picture and with no text.
    // The leftover text is set only to show that it gets cleared.
    editor->SetExchangeValue(-1);
    page->TextEdit()->SetText("left over");
    WhileModal(
        [&] {
            EXPECT_EQ(page->PictureIndex(), 0);
            EXPECT_EQ(page->FrameIndex(), 0);
            EXPECT_EQ(page->TextEdit()->WindowText(), "");
            EXPECT_FALSE(page->Preview()->Image().isNull());
            // Red whichever picture is listed first, since frame 0 of both uses entry 1.
            EXPECT_EQ(CentreOfPreview(), QColor(255, 0, 0));
            TreeView& view = page->Tree()->View();
            view.SelectByUser(view.TopLevel()[static_cast<size_t>(castle)]->children[1].get());
            EXPECT_EQ(page->PictureIndex(), castle);
            EXPECT_EQ(page->FrameIndex(), 1);
            // Palette entry 13 of the test palette.
            EXPECT_EQ(CentreOfPreview(), QColor(13, 242, 6));
            Screenshot(*page, "dialog_edit_page");
            // A picture item, not a frame: frame 0 is stored.
            view.SelectByUser(view.TopLevel()[static_cast<size_t>(castle)].get());
            // Selecting the picture itself gives frame -1, but OK stores it as 0, as the exchange
            // value shows after the dialog closes.
            EXPECT_EQ(page->FrameIndex(), -1);
            page->TextEdit()->SetWindowText("The castle at dawn");
            Click(page->OkButton());
        },
        [&] { page->RunModal(Txt("txtEdMessage")); });
    EXPECT_TRUE(editor->DialogAccepted());
    // The result is split: the frame number is in the exchange value, the file name in the
    // exchange text, and the page's own text stays in the edit.
    EXPECT_EQ(editor->ExchangeValue(), 0);
    EXPECT_EQ(editor->ExchangeText(), "Castle.gp");
    EXPECT_EQ(page->TextEdit()->GetText(), "The castle at dawn");
}

// The pages file holds a page text on one line and cannot keep some texts as
// they are: Enter adds no line break, and OK on such a text says first what
// will change, with OK and Cancel.
TEST_F(PageDialog, EnterAddsNoLineBreakAndATextTheFileCannotKeepIsConfirmed) {
    editor->SetExchangeValue(-1);
    ::unsetenv("VANTORRA_NO_DIALOGS"); // the boxes go to the presenter below
    std::vector<platform::MessageBoxRequest> asked;
    // Captured by reference, so changing it between the two clicks changes the presenter's next
    // reply.
    platform::BoxResult answer = platform::BoxResult::Cancel;
    // The presenter refers to local variables, so it must be taken out again before they go out of
    // scope.
    platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& request) {
        asked.push_back(request);
        return answer;
    });
    WhileModal(
        [&] {
            // Holds both things the box has to mention: digits at the start and a "#".
            page->TextEdit()->SetWindowText("3 knights ride to gate #2");
            // Sent to the inner editor widget. Return must neither change the text nor act as OK
            // and close the dialog.
            QTest::keyClick(page->TextEdit()->Editor(), Qt::Key_Return);
            EXPECT_EQ(page->TextEdit()->WindowText(), "3 knights ride to gate #2");
            EXPECT_TRUE(page->isVisible());

            Click(page->OkButton()); // answered Cancel: the dialog stays
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].buttons, platform::BoxButtons::OkCancel);
            EXPECT_EQ(asked[0].icon, platform::BoxIcon::Warning);
            EXPECT_NE(asked[0].text.find("digits"), std::string::npos) << asked[0].text;
            EXPECT_NE(asked[0].text.find("\"#\""), std::string::npos) << asked[0].text;
            EXPECT_TRUE(page->isVisible());

            answer = platform::BoxResult::Ok;
            Click(page->OkButton());
        },
        [&] { page->RunModal("Page"); });
    platform::SetMessageBoxPresenter({});
    // One box for each click on OK, the first answered with Cancel and the second with OK.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(editor->DialogAccepted());
    // Confirming leaves the edit's text as typed.
    EXPECT_EQ(page->TextEdit()->GetText(), "3 knights ride to gate #2");

    // A text the file keeps asks nothing.
    asked.clear();
    platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& request) {
        asked.push_back(request);
        return platform::BoxResult::Ok;
    });
    WhileModal(
        [&] {
            page->TextEdit()->SetWindowText("The knights ride out.");
            Click(page->OkButton());
        },
        [&] { page->RunModal("Page"); });
    platform::SetMessageBoxPresenter({});
    ::setenv("VANTORRA_NO_DIALOGS", "1", 1);
    EXPECT_TRUE(asked.empty());
}

TEST_F(PageDialog, LargeFramesAreShrunkIntoThePreview) {
    // Only two pictures are listed, so the other index is 1 for 0 and 0 for 1.
    const int harbour = 1 - castle;
    // A value of 0 or more with a file name opens an existing page, here frame 0 of Harbour.
    editor->SetExchangeValue(0);
    editor->SetExchangeText("Harbour.gp");
    WhileModal(
        [&] {
            EXPECT_EQ(page->PictureIndex(), harbour);
            const QImage& image = page->Preview()->Image();
            // The image has the size of the preview area and not of the frame, so its last column
            // can be checked below.
            ASSERT_EQ(image.size(), page->Preview()->size());
            // 500 x 300 shrunk to the area's width: red reaches both sides.
            EXPECT_EQ(image.pixelColor(0, image.height() / 2), QColor(255, 0, 0));
            EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() / 2), QColor(255, 0, 0));
            Click(page->CancelButton());
        },
        [&] { page->RunModal("Page"); });
    // Cancel must leave the exchange marked as not accepted.
    EXPECT_FALSE(editor->DialogAccepted());
}

TEST_F(PageDialog, MissingPictureWarnsAndOkStoresNothing) {
    // Names a picture that is not in the folder, as a page would whose file has been removed.
    editor->SetExchangeValue(1);
    editor->SetExchangeText("Vanished.gp");
    testing::internal::CaptureStderr();
    WhileModal(
        [&] {
            EXPECT_EQ(page->PictureIndex(), -1);
            EXPECT_TRUE(page->Preview()->Image().isNull());
            // OK still closes the dialog, but with no picture chosen it counts as not accepted and
            // the exchange text keeps the old name.
            Click(page->OkButton());
        },
        [&] { page->RunModal("Page"); });
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Plotwright: " + Txt("txtNoPicFile")), std::string::npos) << printed;
    EXPECT_FALSE(editor->DialogAccepted());
    EXPECT_EQ(editor->ExchangeText(), "Vanished.gp");

    // The page can be given another picture and confirmed.
    WhileModal(
        [&] {
            TreeView& view = page->Tree()->View();
            // The third frame, stored as value 2. The same dialog object is run again, so this
            // also shows that the failed run left it usable.
            view.SelectByUser(view.TopLevel()[static_cast<size_t>(castle)]->children[2].get());
            Click(page->OkButton());
        },
        [&] { page->RunModal("Page"); });
    EXPECT_TRUE(editor->DialogAccepted());
    EXPECT_EQ(editor->ExchangeText(), "Castle.gp");
    EXPECT_EQ(editor->ExchangeValue(), 2);
}

TEST_F(PageDialog, WithoutPicturesFolderTheEditorCannotStart) {
    fs::remove_all(dir / "Missions" / "Pictures");
    // Caught by hand and not with EXPECT_THROW, because the message is checked too. ADD_FAILURE
    // covers the case where List returns normally.
    try {
        PagePictures().List(game->game.GamePath());
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Cannot find Vantorra pictures directory.");
    }
}

// The sample game directory's own pictures, for a look at the dialogs.
TEST(SamplePictures, DialogsShowTheSamplePictures) {
    TestApp();
    // The order of these locals matters: game is built on table and the page on both table and
    // pictures, and locals are destroyed in reverse.
    ControlTable table;
    EditorOnGame game(table);
    ScenEditor& editor = *game.editor;
    PagePictures pictures;
    pictures.List(game.game.GamePath());
    CEditPage page(table, pictures);
    page.ReadListedPictures();
    // Stops the test before FileName(0) is asked of an empty list.
    ASSERT_GT(page.Pictures().Count(), 0);
    // Opens on the second frame, and the same value has to come back after OK.
    editor.SetExchangeValue(1);
    editor.SetExchangeText(page.Pictures().FileName(0));
    WhileModal(
        [&] {
            EXPECT_EQ(page.PictureIndex(), 0);
            EXPECT_FALSE(page.Preview()->Image().isNull());
            page.TextEdit()->SetWindowText("Dawn breaks over the walls.");
            Screenshot(page, "dialog_edit_page_sample");
            Click(page.OkButton());
        },
        [&] { page.RunModal(Txt("txtEdMessage")); });
    EXPECT_EQ(editor.ExchangeValue(), 1);

    CPropertiesEdit properties(table);
    editor.SetExchangeText("Ashford");
    WhileModal(
        [&] {
            // An image is already shown before any LoadPicture call.
            EXPECT_FALSE(properties.Area()->Image().isNull());
            Screenshot(properties, "dialog_properties_default");
            const fs::path users = properties.UserPicturesFolder();
            // Every sample picture has to load, and the last one stays in the area for the
            // screenshot.
            for (const auto& entry : fs::directory_iterator(users))
                EXPECT_TRUE(properties.LoadPicture(entry.path())) << entry.path();
            Screenshot(properties, "dialog_properties_sample");
            Click(properties.CancelButton());
        },
        [&] { properties.RunModal(Txt("txtMissProp")); });
}

} // namespace
