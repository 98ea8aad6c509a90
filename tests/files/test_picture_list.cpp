// The list of briefing pictures read at start-up: which files it takes, its
// limits, damaged files, the tree it shows, finding a page's picture, and the
// sample pictures of the game directory through the real drive mapping.

#include "editor/files/picture_list.h"
#include "editor/model/check.h"
#include "platform/host_path.h"
#include "tests/files/gp_test_support.h"
#include "tests/support/files.h"
#include "tests/support/game_folder.h"
#include "tests/support/scoped_env.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <unistd.h>

using namespace plotwright::model;
using namespace plotwright::files;

namespace fs = std::filesystem;
using namespace gptest;
using namespace testsupport;

namespace {

// A picture of `frames` frames, each 4 x 1 with two pixels of value 7.
std::string Picture(int frames, int palette = 3) {
    std::vector<std::vector<TestPart>> all;
    // Each frame is a list holding one part, and all frames are alike, so tests tell pictures
    // apart by their number of frames.
    for (int i = 0; i < frames; ++i) {
        TestPart part;
        part.kind = 11;
        part.width = 4;
        part.height = 1;
        // Must agree with the two bytes in data below.
        part.storedLength = 2;
        // The pair starts at x = 1 and covers two pixels, which is why a test can read the drawn
        // colour at Pixel(1, 0).
        part.lines = {Pairs({{1, 2}})};
        part.data = "\x07\x07";
        all.push_back({part});
    }
    // The palette number selects the folder under GpArch; the default 3 is the one that SetUp
    // fills.
    return GpFile(palette, "", all);
}

// A palette of 256 colours with three bytes each, all black except colour 7, the one value the
// test pictures draw with.
std::string PaletteBytes(unsigned char red) {
    std::string bytes(768, '\0');
    // Colour 7 starts at byte 21, and its first byte is red, so 200 gives the colour (200, 0, 0).
    bytes[7 * 3] = static_cast<char>(red);
    return bytes;
}

// Every test has its own game directory and drive C, with only the palette in place. The tests add
// the pictures they need and then read the folder.
class PictureListTest : public testing::Test {
protected:
    void SetUp() override {
        // The palette lies on drive C and not beside the pictures, so reading a picture with its
        // colours also uses the drive mapping.
        WriteFile(folder_.DriveC() / "GpArch" / "3" / "agew_1.pal", PaletteBytes(200));
    }

    fs::path Folder() const { return folder_.Game() / "Missions" / "Pictures"; }
    std::string Game() const { return folder_.GamePath(); }
    // Looks up by exact file name, so the tests need not know the order of the list. The pointer
    // leads into the list and is good only until the list is read again.
    const PictureEntry* Find(const PictureList& list, const std::string& name) {
        for (int i = 0; i < list.Count(); ++i)
            if (list[i].fileName == name)
                return &list[i];
        return nullptr;
    }

    const GameFolder folder_{"picture_list"};
};

} // namespace

TEST_F(PictureListTest, ReadsEveryGpFileOfTheFolder) {
    WriteFile(Folder() / "Castle.gp", Picture(3));
    WriteFile(Folder() / "Old.Map.GP",
              Picture(1)); // any case of the extension, label up to the first "."
    WriteFile(Folder() / "notes.txt", "not a picture");
    WriteFile(Folder() / "Damaged.gp", "short");
    // A folder with the right extension is no picture. With notes.txt also left out, three of the
    // five entries count.
    fs::create_directories(Folder() / "Folder.gp");
    PictureList list;
    list.Read(Game());
    ASSERT_EQ(list.Count(), 3);

    const PictureEntry* castle = Find(list, "Castle.gp");
    ASSERT_NE(castle, nullptr);
    EXPECT_TRUE(castle->opened);
    EXPECT_EQ(castle->label, "Castle");
    EXPECT_EQ(castle->FrameCount(), 3);
    EXPECT_TRUE(castle->picture.hasPalette);
    // The third frame shows the colour from the palette file, so both the picture data and its
    // palette were read.
    EXPECT_EQ(castle->picture.frames[2].image.Pixel(1, 0), (PixelColor{200, 0, 0}));
    EXPECT_EQ(list.Palette()[7], (PixelColor{200, 0, 0}));

    const PictureEntry* old = Find(list, "Old.Map.GP");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->label, "Old");
    EXPECT_EQ(old->FrameCount(), 1);

    // A damaged file is listed, not opened, and stops nothing.
    const PictureEntry* damaged = Find(list, "Damaged.gp");
    ASSERT_NE(damaged, nullptr);
    EXPECT_FALSE(damaged->opened);
    EXPECT_EQ(damaged->FrameCount(), 0);
    // The reason is kept with the entry and is not thrown, so the other pictures can still be
    // read.
    EXPECT_NE(damaged->problem.find("shorter than its header"), std::string::npos)
        << damaged->problem;
    // A file that did not open does not count here. Only an undecoded frame inside an opened
    // picture makes this false, as in DamagedFrameFailsAloneAndIsDrawnBlack.
    EXPECT_TRUE(list.AllDecoded());
}

// The editor lists the pictures at start and reads them after its first paint.
TEST_F(PictureListTest, ListedPicturesAreReadOnceWhenOpened) {
    WriteFile(Folder() / "Castle.gp", Picture(3));
    PictureList list;
    // List takes only the names, so the label is known at once while the contents wait for Open.
    list.List(Game());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.IsRead());
    EXPECT_FALSE(list[0].opened);
    EXPECT_EQ(list[0].label, "Castle");

    list.Open();
    EXPECT_TRUE(list.IsRead());
    EXPECT_TRUE(list[0].opened);
    EXPECT_EQ(list[0].FrameCount(), 3);
    // The file now has one frame. A second Open that read it again would report 1 and not 3.
    WriteFile(Folder() / "Castle.gp", Picture(1));
    list.Open();
    EXPECT_EQ(list[0].FrameCount(), 3) << "read once";

    PictureList missing;
    // The missing folder is reported while listing, before any picture would be opened.
    EXPECT_THROW(missing.List(platform::GamePathFromHost(Folder() / "none")), std::exception);
}

TEST_F(PictureListTest, TreeHasOneItemPerPictureAndOnePerFrame) {
    WriteFile(Folder() / "Harbour.gp", Picture(2));
    WriteFile(Folder() / "Camp.gp", Picture(4));
    PictureList list;
    list.Read(Game());
    const TextTree tree = list.BuildTree();
    ASSERT_EQ(tree.size(), 2u);
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        const TextNode& node = *tree[static_cast<size_t>(i)];
        // Tree and list share their index, so a position in the tree can be used directly to find
        // the entry.
        EXPECT_EQ(node.text, list[i].label); // in the order of the list
        ASSERT_EQ(static_cast<int>(node.children.size()), list[i].FrameCount());
        // Frames are labelled from 1, while their index starts at 0.
        for (size_t f = 0; f < node.children.size(); ++f)
            EXPECT_EQ(node.children[f]->text, std::to_string(f + 1));
    }
}

TEST_F(PictureListTest, FindsThePictureOfAPage) {
    WriteFile(Folder() / "Castle.gp", Picture(1));
    WriteFile(Folder() / "harbour.gp", Picture(1));
    PictureList list;
    list.Read(Game());
    // The entries lie one after another in memory, so the distance from the first one is the index
    // that FindPagePicture should return.
    const int castle = Find(list, "Castle.gp") - &list[0];
    const int harbour = Find(list, "harbour.gp") - &list[0];
    // Folder and extension are dropped and letter case is ignored, so a page finds its picture
    // from a bare name, a file name or a full path with another extension. An unknown or empty
    // name gives -1.
    EXPECT_EQ(list.FindPagePicture("Castle.gp"), castle);
    EXPECT_EQ(list.FindPagePicture("Castle"), castle);
    EXPECT_EQ(list.FindPagePicture("Missions\\Pictures\\Castle.bmp"),
              castle);                                      // the base name counts
    EXPECT_EQ(list.FindPagePicture("Harbour.gp"), harbour); // another letter case
    EXPECT_EQ(list.FindPagePicture("Forest.gp"), -1);
    EXPECT_EQ(list.FindPagePicture(""), -1);
}

TEST_F(PictureListTest, DamagedFrameFailsAloneAndIsDrawnBlack) {
    std::string file = Picture(2);
    // Frame 2 points past the end of the file.
    SetLe32(file, 18, static_cast<std::uint32_t>(file.size() + 100));
    WriteFile(Folder() / "Broken.gp", file);
    PictureList list;
    list.Read(Game());
    ASSERT_EQ(list.Count(), 1);
    // The damage concerns one frame only: the file still opens and frame 1 is decoded as usual.
    EXPECT_TRUE(list[0].opened);
    EXPECT_TRUE(list[0].picture.frames[0].decoded);
    EXPECT_FALSE(list[0].picture.frames[1].decoded);
    // The message counts frames from 1, so index 1 is reported as frame 2.
    EXPECT_NE(list[0].problem.find("frame 2"), std::string::npos) << list[0].problem;
    EXPECT_FALSE(list.AllDecoded());
    // Composing a preview of the frame at index 1 still works and gives a black middle, so a
    // caller need not treat a damaged frame as a special case.
    const RgbImage preview = ComposeGpPreview(list[0].picture, 1, 6, 6);
    EXPECT_EQ(preview.Pixel(3, 3), (PixelColor{0, 0, 0}));
}

TEST_F(PictureListTest, FolderFoundIgnoringCaseAndMissingFolderStopsTheStart) {
    // Both folder names differ in case from Folder(), which matters on a host file system that
    // distinguishes case.
    WriteFile(folder_.Game() / "missions" / "PICTURES" / "Castle.gp", Picture(1));
    PictureList list;
    list.Read(Game());
    EXPECT_EQ(list.Count(), 1);

    TempFolder empty;
    try {
        list.Read(platform::GamePathFromHost(empty.Path()));
        // Reached only when Read throws nothing; without it a silent success would pass the test.
        FAIL() << "no error";
    } catch (const EditorError& error) {
        EXPECT_STREQ(error.what(), "Cannot find Vantorra pictures directory.");
    }
}

TEST_F(PictureListTest, OpensAtMost64AndListsAtMost256) {
    const std::string picture = Picture(1);
    // Six more than may be opened, but well below the limit of the list.
    for (int i = 0; i < 70; ++i)
        WriteFile(Folder() / ("P" + std::to_string(i) + ".gp"), picture);
    PictureList list;
    list.Read(Game());
    ASSERT_EQ(list.Count(), 70);
    int opened = 0;
    for (int i = 0; i < list.Count(); ++i)
        opened += list[i].opened;
    EXPECT_EQ(opened, kMaxOpenedPictures);
    // The opened pictures come first in the list. The rest keep their place with no frames, so
    // reaching the limit is not an error.
    for (int i = kMaxOpenedPictures; i < list.Count(); ++i) {
        EXPECT_FALSE(list[i].opened);
        EXPECT_EQ(list[i].FrameCount(), 0);
    }

    // Adds P70 to P256, which makes 257 files, one more than the list holds. Unlike the limit on
    // opened pictures, this one stops the reading.
    for (int i = 70; i < 257; ++i)
        WriteFile(Folder() / ("P" + std::to_string(i) + ".gp"), picture);
    try {
        list.Read(Game());
        FAIL() << "no error";
    } catch (const EditorError& error) {
        EXPECT_STREQ(error.what(), "List is overfilled.");
    }
}

// The committed pictures of gamedata/, with their palette on drive c: as the
// run scripts map it.
TEST(SamplePictures, EveryCommittedPictureDecodesThroughTheDriveMapping) {
    const fs::path game = fs::path(VANTORRA_SOURCE_DIR) / "gamedata";
    PictureList list;
    {
        // The variable is needed only while Read looks for the palettes, so it is set for this
        // block alone. Everything checked afterwards is already in memory.
        const ScopedEnv drive("VANTORRA_DRIVE_C", (game / "drive_c").string());
        list.Read(platform::GamePathFromHost(game));
    }
    ASSERT_GE(list.Count(), 3);
    EXPECT_TRUE(list.AllDecoded());
    for (int i = 0; i < list.Count(); ++i) {
        const PictureEntry& entry = list[i];
        SCOPED_TRACE(entry.fileName);
        EXPECT_TRUE(entry.opened) << entry.problem;
        EXPECT_TRUE(entry.picture.hasPalette);
        EXPECT_GE(entry.FrameCount(), 2);
        // Collects the pixels of each frame. Equal frames would fall together, so the set would
        // end up smaller than the number of frames.
        std::set<PixelBuffer> distinct;
        for (const GpFrame& frame : entry.picture.frames) {
            EXPECT_TRUE(frame.decoded) << frame.problem;
            EXPECT_GE(frame.image.width, 64);
            EXPECT_GE(frame.image.height, 64);
            // Something is drawn: many colours, not one flat area.
            std::set<std::uint32_t> colours;
            // Every third pixel in both directions, about a ninth of the frame, is enough to count
            // colours and keeps the test quick.
            for (int y = 0; y < frame.image.height; y += 3)
                for (int x = 0; x < frame.image.width; x += 3) {
                    const PixelColor c = frame.image.Pixel(x, y);
                    // Packs the three channels into one number so that equal colours meet in the
                    // set: (200, 0, 0) becomes 200 shifted left by 16, which is 13107200.
                    colours.insert(static_cast<std::uint32_t>(c.red) << 16 | c.green << 8 | c.blue);
                }
            EXPECT_GE(colours.size(), 40u);
            distinct.insert(frame.image.pixels);
        }
        EXPECT_EQ(distinct.size(), entry.picture.frames.size()); // every frame differs
    }
}
