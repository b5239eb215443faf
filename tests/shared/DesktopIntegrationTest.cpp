/*
 * Checks how the program makes itself known to a Linux desktop: a MIME type, a menu entry and the
 * list of recent documents. The tests call the two registration functions inside a scratch home,
 * then read the written files back and search them for the expected lines. They also cover
 * repeated calls, which must not duplicate anything, and failures, which must return false and
 * leave existing data as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shared/DesktopIntegration.h"
#include "shared/Paths.h"
#include "shared/ScratchHome.h"

namespace bm {
namespace {

using test::ScratchHome;

std::string Read(const std::string &path) {
  std::string text;
  ReadWholeFile(path, &text);
  return text;
}

// Moves on by one character after each match, so overlapping matches count too: aa is found twice
// in aaa.
size_t Count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos;
       p = text.find(what, p + 1))
    ++n;
  return n;
}

TEST(DesktopIntegrationTest, RegistersTypeAndEntryOnce) {
  ScratchHome home;
  std::string mimePath = home.File("data/mime/packages/brindlemark.xml");
  std::string entryPath = home.File("data/applications/brindlemark.desktop");
  // The blank after the extension must be trimmed, since the pattern checked below is *.xmlpr with
  // nothing behind it.
  ASSERT_TRUE(RegisterShellFileType("/opt/my tools/brindlemark",
                                    "Brindlemark Project", ".xmlpr "));
  std::string mime = Read(mimePath);
  EXPECT_NE(mime.find("<glob pattern=\"*.xmlpr\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<comment>Brindlemark Project</comment>"),
            std::string::npos);
  EXPECT_NE(mime.find("application/x-brindlemark-project"), std::string::npos);
  std::string entry = Read(entryPath);
  EXPECT_NE(entry.find("Exec=\"/opt/my tools/brindlemark\" %f\n"),
            std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/x-brindlemark-project;\n"),
            std::string::npos);

  // Unchanged content is not rewritten (the file keeps its inode).
  struct stat before, after;
  ASSERT_EQ(stat(mimePath.c_str(), &before), 0);
  ASSERT_TRUE(RegisterShellFileType("/opt/my tools/brindlemark",
                                    "Brindlemark Project", ".xmlpr "));
  ASSERT_EQ(stat(mimePath.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);

  // A moved program rewrites the entry.
  ASSERT_TRUE(RegisterShellFileType("/usr/bin/brindlemark",
                                    "Brindlemark Project", ".xmlpr"));
  EXPECT_NE(Read(entryPath).find("Exec=\"/usr/bin/brindlemark\" %f"),
            std::string::npos);
}

TEST(DesktopIntegrationTest, ExecLineEscapesReservedCharacters) {
  ScratchHome home;
  ASSERT_TRUE(RegisterShellFileType("/a/$x \"q\" 100%/b\\c", "D", "xmlpr"));
  std::string entry = Read(home.File("data/applications/brindlemark.desktop"));
  // Two escapings are stacked here. Inside the quoted argument a dollar sign, quote or backslash
  // gets a backslash in front, and the desktop file format then doubles each backslash. So $
  // becomes \\$ in the file and a single backslash becomes four. A percent sign is doubled because
  // %f and the like are field codes.
  EXPECT_NE(entry.find("Exec=\"/a/\\\\$x \\\\\"q\\\\\" 100%%/b\\\\\\\\c\" %f"),
            std::string::npos)
      << entry;
}

TEST(DesktopIntegrationTest, FailuresAreQuiet) {
  ScratchHome home;
  // A plain file takes the name of the data folder, so the folders below it cannot be made and
  // both functions have to return false.
  ASSERT_TRUE(AtomicWriteFile(home.File("data"), "a file in the way"));
  EXPECT_FALSE(RegisterShellFileType("/bin/x", "D", ".xmlpr"));
  EXPECT_FALSE(AddToRecentDocuments("/p.xmlpr"));
  EXPECT_FALSE(RegisterShellFileType("/bin/x", "D", "  "));
}

TEST(DesktopIntegrationTest, RecentDocumentsAddAndUpdate) {
  ScratchHome home;
  std::string xbel = home.File("data/recently-used.xbel");
  ASSERT_TRUE(AddToRecentDocuments("/work/a b/orders.xmlpr"));
  ASSERT_TRUE(AddToRecentDocuments("/work/other.xmlpr"));
  // The path reduces to /work/a b/orders.xmlpr, the first document again. Three calls therefore
  // give two bookmarks, and the repeated one has a count of 2.
  ASSERT_TRUE(AddToRecentDocuments("/work/x/../a b/orders.xmlpr"));
  std::string text = Read(xbel);
  EXPECT_NE(text.find("<xbel version=\"1.0\""), std::string::npos);
  EXPECT_EQ(Count(text, "href=\"file:///work/a%20b/orders.xmlpr\""), 1u);
  EXPECT_EQ(Count(text, "<bookmark "), 2u);
  EXPECT_NE(text.find("count=\"2\""), std::string::npos);
  EXPECT_NE(text.find("mime:mime-type type=\"application/x-brindlemark-project\""),
            std::string::npos);
}

TEST(DesktopIntegrationTest, ForeignBookmarksAreKeptAndBrokenFilesLeftAlone) {
  ScratchHome home;
  std::string xbel = home.File("data/recently-used.xbel");
  ASSERT_TRUE(MakeDirectories(home.File("data")));
  // The foreign entry has x in place of its dates, so the update must carry over entries it could
  // not interpret itself.
  ASSERT_TRUE(AtomicWriteFile(
      xbel, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<xbel version=\"1.0\"><bookmark href=\"file:///other.txt\" "
            "added=\"x\" modified=\"x\" visited=\"x\"/></xbel>\n"));
  ASSERT_TRUE(AddToRecentDocuments("/p.xmlpr"));
  std::string text = Read(xbel);
  EXPECT_NE(text.find("file:///other.txt"), std::string::npos);
  EXPECT_NE(text.find("file:///p.xmlpr"), std::string::npos);

  // This is not well-formed XML. The call must fail without writing, so the file still holds
  // exactly these characters afterwards and no bookmarks of other programs are lost.
  ASSERT_TRUE(AtomicWriteFile(xbel, "<xbel><unclosed"));
  EXPECT_FALSE(AddToRecentDocuments("/p.xmlpr"));
  EXPECT_EQ(Read(xbel), "<xbel><unclosed");
}

} // namespace
} // namespace bm
