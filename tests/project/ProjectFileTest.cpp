/*
 * Saves projects to a scratch file and loads them again, then compares the result field by field.
 * Tests reach the file in two ways: through Save, or by writing raw text with AtomicWriteFile to
 * stage missing keys, damaged numbers and cut-off files. Together they fix the rules of Load:
 * sections are taken in number order up to LastNode, a node without a name or ID is dropped, and a
 * missing key gives its default. Other tests cover failed saves, large projects, and the example
 * in the format description, which must load and save back to the same text.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "project/Project.h"
#include "shared/CSysReg.h"
#include "shared/Paths.h"
#include "shared/ScratchHome.h"

namespace bm {
namespace {

using test::ScratchHome;

// Gives the raw bytes of the file, so a test can compare two saves or cut the text at a chosen
// byte.
std::string ReadText(const std::string &path) {
  std::string text;
  ReadWholeFile(path, &text);
  return text;
}

// Compares nodes and rows by position, so their order counts as well as their content. The sizes
// are asserted before each loop because the index goes into both projects; the fields use EXPECT,
// so one run reports each difference. A failed ASSERT leaves this helper, not the calling test.
void ExpectSameProject(const Project &a, const Project &b) {
  EXPECT_EQ(a.LastNode, b.LastNode);
  EXPECT_EQ(a.outFolder, b.outFolder);
  EXPECT_EQ(a.nFiles, b.nFiles);
  EXPECT_EQ(a.prPrologue, b.prPrologue);
  EXPECT_EQ(a.prEpilogue, b.prEpilogue);
  EXPECT_EQ(a.filePrologue, b.filePrologue);
  EXPECT_EQ(a.fileEpilogue, b.fileEpilogue);
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (size_t i = 0; i < a.nodes.size(); ++i) {
    const StructNode &x = *a.nodes[i], &y = *b.nodes[i];
    EXPECT_EQ(x.ID, y.ID);
    EXPECT_EQ(x.Parent, y.Parent);
    EXPECT_EQ(x.Name, y.Name);
    EXPECT_EQ(x.Repeat, y.Repeat);
    ASSERT_EQ(x.AttributeCount(), y.AttributeCount()) << "node " << x.ID;
    for (size_t r = 0; r < x.AttributeCount(); ++r) {
      EXPECT_EQ(x.Attribute(r).AttrName, y.Attribute(r).AttrName);
      EXPECT_EQ(x.Attribute(r).AttrGen, y.Attribute(r).AttrGen);
      EXPECT_EQ(x.Attribute(r).AttrOpt, y.Attribute(r).AttrOpt);
      EXPECT_EQ(x.Attribute(r).AttrFill, y.Attribute(r).AttrFill);
    }
  }
}

class ProjectFileTest : public ::testing::Test {
protected:
  // Must stay above path, whose initializer calls home.File: members are built in the order of
  // their declaration.
  ScratchHome home;
  std::string path = home.File("p.xmlpr");
};

TEST_F(ProjectFileTest, AwkwardTextsRoundTripInEveryTextField) {
  // Texts that look like the file's own syntax, or that a line-based reader could trim, split or
  // cut short. The NUL text needs its explicit length, 3 + 1 + 4 = 8, because a string built from
  // a plain literal would end at the NUL. The byte 0xFF never occurs in valid UTF-8.
  const std::vector<std::string> texts = {
      "",
      "SELECT 1;\r\nGO\r\n",
      "multi\nline\nscript\n",
      "key=value",
      "[Node7]",
      "; semicolon",
      "# hash",
      "  blanks around  ",
      "\t\ttabs\t",
      std::string("nul\0byte", 8),
      "\\ backslash \\n",
      "non-ASCII \xC3\xA4\xC3\xB6 \xFF",
      "$VALUE$",
  };
  for (const std::string &text : texts) {
    // Escaped so that line breaks and control bytes stay readable in a failure message.
    SCOPED_TRACE(CSysReg::EscapeValue(text));
    Project saved;
    saved.outFolder = text;
    // Above 2147483647, so a conversion through a signed 32-bit number would not survive the round
    // trip.
    saved.nFiles = 4000000000u;
    saved.prPrologue = text;
    // The scripts are varied so that two swapped keys show up: for "key=value" the four fields
    // hold "key=value", "key=valuee", "fkey=value" and the text doubled.
    saved.prEpilogue = text + "e";
    saved.filePrologue = "f" + text;
    saved.fileEpilogue = text + text;
    int root = saved.CreateNode("root", 0);
    // The empty text is replaced here because a node without a name is dropped on load, and the
    // node counts would then differ.
    int child = saved.CreateNode(text.empty() ? "x" : text, root);
    StructNode *node = saved.FindNode(child);
    // Zero differs from the default of 1 for a missing Repeat key, so a stored 0 must not be taken
    // for an absent value.
    node->Repeat = 0;
    node->Attribute(0).AttrOpt = text;
    node->Attribute(0).AttrGen = 1;
    // CreateNode has already made row 0, so this becomes row 1. It is pushed straight into the
    // vector to set raw values such as -3 and 250.
    node->attributes.push_back(std::make_unique<NodeAttribute>());
    node->attributes.back()->AttrName = text;
    node->attributes.back()->AttrOpt = text;
    node->attributes.back()->AttrGen = -3;
    node->attributes.back()->AttrFill = 250; // out of range: kept as is
    ASSERT_EQ(saved.Save(path), 0);
    Project loaded;
    ASSERT_EQ(loaded.Load(path), 0);
    ExpectSameProject(saved, loaded);
  }
}

TEST_F(ProjectFileTest, RemovedNodeIsSavedButNotLoaded) {
  Project p;
  p.CreateNode("a", 0);
  p.CreateNode("b", 1);
  p.CreateNode("c", 1);
  p.RemoveNode(2);
  ASSERT_EQ(p.Save(path), 0);
  // Opens the same file as a plain key store, to look at the sections without the filtering that
  // Load does.
  CSysReg store(path, 0);
  EXPECT_TRUE(store.HasSection("Node2"));

  Project loaded;
  ASSERT_EQ(loaded.Load(path), 0);
  ASSERT_EQ(loaded.nodes.size(), 2u);
  EXPECT_EQ(loaded.nodes[0]->ID, 1);
  EXPECT_EQ(loaded.nodes[1]->ID, 3);
  EXPECT_EQ(loaded.LastNode, 3);
  // The removed ID 2 is not handed out again: new IDs continue after LastNode, here 3 + 1.
  EXPECT_EQ(loaded.CreateNode("d", 0), 4);
}

TEST_F(ProjectFileTest, NodesComeBackInNumberOrder) {
  Project p;
  // Set by hand to cover the highest ID appended below, as Load takes no section numbered above
  // LastNode.
  p.LastNode = 5;
  for (int id : {5, 2, 4}) {
    auto node = std::make_unique<StructNode>("n" + std::to_string(id), id, 0);
    p.AppendNode(std::move(node));
  }
  ASSERT_EQ(p.Save(path), 0);
  Project loaded;
  loaded.Load(path);
  ASSERT_EQ(loaded.nodes.size(), 3u);
  EXPECT_EQ(loaded.nodes[0]->ID, 2);
  EXPECT_EQ(loaded.nodes[1]->ID, 4);
  EXPECT_EQ(loaded.nodes[2]->ID, 5);
}

// A failed Load must return before it clears anything, unlike a load from a readable file, which
// replaces the nodes and scripts already there.
TEST_F(ProjectFileTest, MissingFileLeavesProjectUntouched) {
  Project p;
  p.CreateNode("keep", 0);
  p.outFolder = "/out";
  EXPECT_EQ(p.Load(home.File("none.xmlpr")), -1);
  EXPECT_EQ(p.nodes.size(), 1u);
  EXPECT_EQ(p.outFolder, "/out");
}

// Hand-written files with keys left out: each missing key gives its default.
TEST_F(ProjectFileTest, MissingKeysGiveTheirDefaults) {
  ASSERT_TRUE(AtomicWriteFile(path, "[Common]\n"
                                    "outFolder=/o\n"
                                    "[Node1]\nID=1\nName=a\n"));
  Project p;
  p.prPrologue = "old script";
  p.fileEpilogue = "old";
  ASSERT_EQ(p.Load(path), 0);
  EXPECT_EQ(p.nodes.size(), 0u); // no LastNode: no nodes
  EXPECT_EQ(p.outFolder, "/o");
  EXPECT_EQ(p.nFiles, 1u);
  EXPECT_EQ(p.prPrologue, ""); // scripts replaced even when absent
  EXPECT_EQ(p.fileEpilogue, "");
  EXPECT_EQ(p.LastNode, 0);

  // Loaded into the same project to show that the earlier content is replaced. Section 2 lacks a
  // name and section 3 lacks an ID, so only sections 1 and 4 become nodes, at indexes 0 and 1. Row
  // 1 of the first node has nothing but AttrGen.1, yet still counts as a row.
  ASSERT_TRUE(AtomicWriteFile(path, "[Common]\nLastNode=4\n"
                                    "[Node1]\nID=1\nName=a\nAttributes=2\n"
                                    "AttrName.0=x\nAttrGen.0=1\nAttrOpt.0=v\n"
                                    "AttrGen.1=2\n"
                                    "[Node2]\nID=2\nParent=1\n" // no name
                                    "[Node3]\nParent=1\nName=noid\n"
                                    "[Node4]\nID=4\nParent=1\nName=d\n"));
  ASSERT_EQ(p.Load(path), 0);
  ASSERT_EQ(p.nodes.size(), 2u);
  const StructNode &a = *p.nodes[0];
  EXPECT_EQ(a.ID, 1);
  EXPECT_EQ(a.Parent, 0);
  EXPECT_EQ(a.Repeat, 1u);
  ASSERT_EQ(a.AttributeCount(), 2u);
  EXPECT_EQ(a.Attribute(0).AttrName, "x");
  EXPECT_EQ(a.Attribute(0).AttrFill, 100); // saved without AttrFill
  EXPECT_EQ(a.Attribute(1).AttrName, "");  // name key missing
  EXPECT_EQ(a.Attribute(1).AttrGen, 2);
  EXPECT_EQ(a.Attribute(1).AttrOpt, "");
  const StructNode &d = *p.nodes[1];
  EXPECT_EQ(d.ID, 4);
  EXPECT_EQ(d.AttributeCount(), 0u); // no Attributes key: no rows, not even $VALUE$
}

// Every prefix of a saved project loads without crashing, and what loads is
// a consistent part of the project.
TEST_F(ProjectFileTest, TruncatedFilesLoadByTheDefaultsRule) {
  Project p;
  p.prPrologue = "line 1\nline 2";
  p.CreateNode("root", 0);
  p.CreateNode("child", 1);
  // The value holds a line break, an equals sign and brackets, so some cuts fall inside an escaped
  // value.
  p.FindNode(2)->AddAttribute("id", 1, "50", "v\n=[x]");
  ASSERT_EQ(p.Save(path), 0);
  // Kept in memory because each pass below overwrites the file.
  std::string full = ReadText(path);
  // Both ends are included: cut 0 gives an empty file, which still loads with result 0, and the
  // last cut gives the whole text.
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    ASSERT_TRUE(AtomicWriteFile(path, full.substr(0, cut)));
    Project loaded;
    ASSERT_EQ(loaded.Load(path), 0);
    ASSERT_LE(loaded.nodes.size(), 2u);
    for (const auto &node : loaded.nodes) {
      EXPECT_FALSE(node->Name.empty());
      // The child has two rows at most: row 0 from CreateNode and the added "id".
      EXPECT_LE(node->AttributeCount(), 2u);
    }
  }
}

// The counts claim billions of nodes and rows, so a loader that looped or allocated by them would
// not finish in reasonable time. What comes back is bounded by what the file really holds.
TEST_F(ProjectFileTest, DamagedCountsDoNotRunAway) {
  ASSERT_TRUE(AtomicWriteFile(
      path, "[Common]\nLastNode=4294967295\nnFiles=oops\n"
            "[Node1]\nID=1\nName=a\nAttributes=2000000000\nAttrName.0=x\n"
            "[Node3000000000]\nID=7\nName=far\n"
            "[Node02]\nID=2\nName=leading zero\n"));
  Project p;
  ASSERT_EQ(p.Load(path), 0);
  EXPECT_EQ(p.nFiles, 1u); // not a number: default
  // These are Node1 and Node3000000000, whose number still lies below LastNode. "Node02" is not
  // accepted as another spelling of Node2.
  ASSERT_EQ(p.nodes.size(), 2u);
  // Of the 2000000000 claimed rows only row 0 has a key.
  EXPECT_EQ(p.nodes[0]->AttributeCount(), 1u);
  // The ID comes from the ID key, not from the number in the section name.
  EXPECT_EQ(p.nodes[1]->ID, 7);
}

TEST_F(ProjectFileTest, DamagedNumbersNeverGiveTwoNodesOneId) {
  // Two sections claim ID 2, and a node's ID lies beyond LastNode.
  ASSERT_TRUE(AtomicWriteFile(
      path, "[Common]\nLastNode=3\n"
            "[Node1]\nID=1\nName=a\n"
            "[Node2]\nID=2\nName=b\n"
            "[Node3]\nID=2\nParent=2\nName=c\n"
            "[Node4]\nID=4\nName=beyond\n"
            "[Node5]\nID=9\nName=renumbered\n"));
  // The section number 2 lies within LastNode, but the ID 8 inside it does not.
  ASSERT_TRUE(AtomicWriteFile(home.File("q.xmlpr"),
                              "[Common]\nLastNode=2\n"
                              "[Node2]\nID=8\nName=x\n"));
  Project p;
  ASSERT_EQ(p.Load(path), 0);
  // Node3 repeats the ID 2 and loses to Node2, which comes first in number order. Node4 and Node5
  // lie above LastNode 3 and are not read, so their IDs do not raise it.
  ASSERT_EQ(p.nodes.size(), 2u);
  EXPECT_EQ(p.nodes[1]->Name, "b");
  EXPECT_EQ(p.LastNode, 3);

  Project q;
  ASSERT_EQ(q.Load(home.File("q.xmlpr")), 0);
  ASSERT_EQ(q.nodes.size(), 1u);
  // Raised from 2 to the highest loaded ID, otherwise CreateNode would count up from 2 and reach
  // the used ID 8 again.
  EXPECT_EQ(q.LastNode, 8);
  EXPECT_EQ(q.CreateNode("new", 0), 9);
}

TEST_F(ProjectFileTest, SavingASmallerProjectLeavesNoStaleNodes) {
  Project big;
  // Builds a chain with the IDs 1 to 20: the node made in pass i gets ID i + 1 and parent i, and
  // parent 0 means top level.
  for (int i = 0; i < 20; ++i)
    big.CreateNode("n" + std::to_string(i), i);
  big.prPrologue = "big";
  ASSERT_EQ(big.Save(path), 0);

  Project small;
  small.CreateNode("only", 0);
  // LastNode above the real nodes, as after removing some: only what this
  // save wrote may come back.
  small.LastNode = 20;
  ASSERT_EQ(small.Save(path), 0);
  Project loaded;
  ASSERT_EQ(loaded.Load(path), 0);
  ASSERT_EQ(loaded.nodes.size(), 1u);
  EXPECT_EQ(loaded.nodes[0]->Name, "only");
  EXPECT_EQ(loaded.prPrologue, "");
  // The closing bracket makes this match section 2 alone and not "[Node20]".
  EXPECT_EQ(ReadText(path).find("Node2]"), std::string::npos);
}

TEST_F(ProjectFileTest, InterruptedSaveKeepsThePreviousFile) {
  Project first;
  first.CreateNode("first", 0);
  ASSERT_EQ(first.Save(path), 0);
  std::string before = ReadText(path);

  // The child's writes stop at 64 bytes, as on a full disk.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default this signal ends the process. Once it is ignored, a write beyond the limit fails
    // with an error that Save can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    // Set in the child only, because the limit holds for the whole process and would break the
    // file writes of later tests.
    setrlimit(RLIMIT_FSIZE, &limit);
    Project second;
    for (int i = 0; i < 100; ++i)
      second.CreateNode("second", 0);
    // The exit code is 0 when the save failed as wanted. _exit skips the exit handlers and stream
    // flushing that the child inherited from the test runner.
    _exit(second.Save(path) == 0 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child killed by a signal has no exit code, so this must hold before WEXITSTATUS is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save should have failed";
  EXPECT_EQ(ReadText(path), before);
  Project loaded;
  ASSERT_EQ(loaded.Load(path), 0);
  ASSERT_EQ(loaded.nodes.size(), 1u);
  EXPECT_EQ(loaded.nodes[0]->Name, "first");
}

TEST_F(ProjectFileTest, SaveIntoMissingFolderFails) {
  Project p;
  EXPECT_NE(p.Save(home.File("no/such/folder/p.xmlpr")), 0);
}

TEST_F(ProjectFileTest, HundredThousandNodesAndADeepChain) {
  Project p;
  // A chain 10 000 deep, then wide siblings up to 100 000 nodes.
  int parent = 0;
  // Each returned ID becomes the next parent, so nodes[k] has ID k + 1 and parent k. That is why
  // nodes[9999] has parent 9999 below.
  for (int i = 0; i < 10000; ++i)
    parent = p.CreateNode("deep", parent);
  for (int i = 10000; i < 100000; ++i) {
    p.CreateNode("wide", 1);
    // back() is the node just created, which avoids a search by ID for each of the 90000 siblings.
    // The new row has index 1, after the row that CreateNode makes.
    p.nodes.back()->AddAttribute("a", 1, "", "v" + std::to_string(i));
  }
  ASSERT_EQ(p.Save(path), 0);
  Project loaded;
  ASSERT_EQ(loaded.Load(path), 0);
  ASSERT_EQ(loaded.nodes.size(), 100000u);
  EXPECT_EQ(loaded.nodes[9999]->Parent, 9999);
  EXPECT_EQ(loaded.nodes[99999]->Attribute(1).AttrOpt, "v99999");
  EXPECT_EQ(loaded.LastNode, 100000);
}

} // namespace
} // namespace bm

namespace bm {
namespace {

// The example in the format description must be a project that loads.
TEST(ProjectFileDocTest, DocumentedExampleLoads) {
  std::string doc;
  ASSERT_TRUE(ReadWholeFile(BRINDLEMARK_SOURCE_DIR "/docs/project-file.md",
                            &doc));
  size_t start = doc.find("```ini\n");
  ASSERT_NE(start, std::string::npos);
  // Skips the opening fence: three backticks, "ini" and the line break make 7 characters. The
  // search for the closing fence must begin after it, or it would find the opening one again.
  start += 7;
  size_t end = doc.find("```", start);
  ASSERT_NE(end, std::string::npos);
  test::ScratchHome home;
  std::string path = home.File("example.xmlpr");
  ASSERT_TRUE(AtomicWriteFile(path, doc.substr(start, end - start)));
  Project p;
  ASSERT_EQ(p.Load(path), 0);
  EXPECT_EQ(p.nFiles, 3u);
  EXPECT_EQ(p.prPrologue,
            "DELETE FROM log;\nINSERT INTO log VALUES ('start');");
  ASSERT_EQ(p.nodes.size(), 3u);
  EXPECT_EQ(p.nodes[1]->Repeat, 5u);
  EXPECT_EQ(p.nodes[1]->Attribute(2).AttrOpt,
            "  padded; \"quoted\" = [kept]  ");
  EXPECT_EQ(p.nodes[1]->Attribute(2).AttrFill, 50);
  EXPECT_EQ(p.nodes[2]->Attribute(0).AttrOpt, "Widget\nsecond line");
  // Saving it again gives the documented text back.
  ASSERT_EQ(p.Save(path), 0);
  std::string again;
  ReadWholeFile(path, &again);
  // Compared byte for byte, so a change to the key order, escaping or layout that Save writes also
  // needs a change to the example in the document.
  EXPECT_EQ(again, doc.substr(start, end - start));
}

} // namespace
} // namespace bm
