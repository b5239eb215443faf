/*
 * Writes each document by walking the node tree with an explicit stack and appending text to
 * outBuffer, which is flushed to fd as it fills. BuildChildrenIndex turns the flat node list into
 * child ranges, and WriteTree moves each Frame through EnterNode, BeginCopy, EndCopy and
 * LeaveNode. BeginCopy sends the rows it takes through WriteAttribute and Generate, which evaluate
 * them on the engine of the frame. The order matters: the library path must be set before an
 * engine is initialised, and the index built before a tree is walked. The strings, buffer and
 * stack are shared members, so one object can write only one document at a time.
 */
#include "generator/XMLGenerator.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

#include "engine/PatternEngine.h"
#include "engine/Random.h"
#include "project/Project.h"
#include "shared/CDB.h"
#include "shared/CLog.h"
#include "shared/HtmlQuoting.h"
#include "shared/Paths.h"
#include "shared/PumpMessage.h"
#include "shared/Settings.h"
#include "shared/TextCase.h"

namespace bm {
namespace {

constexpr std::string_view kFileNumberToken = "$FILE_N$";
constexpr std::string_view kFolderMessage =
    "Output forder not specified or inacessible.\n"
    "Please check 'Output Options' tab.";
// Flush threshold, 1048576 bytes. The buffer reserves 4096 bytes more because text is appended
// first and the size tested afterwards, so a short append that crosses the threshold needs no
// reallocation.
constexpr size_t kFlushAt = size_t(1) << 20;
constexpr const char *kGenerateState = "XMLGenerator::Generate(%s, %s->%s)";

// The folder as the file system knows it: a trailing "\" written by a
// Windows user stands for the separator.
std::string_view FolderPath(std::string_view folder) {
  // Just one backslash goes, and a folder that is nothing but "\" stays as it is. MakeFileName and
  // the folder test in Run both use this view, so they agree on the directory.
  if (folder.size() > 1 && folder.back() == '\\')
    folder.remove_suffix(1);
  return folder;
}

std::string Decimal(uint64_t value) {
  // The largest 64-bit value has 20 digits, so to_chars cannot run out of room and its error code
  // needs no test.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

bool IsBlank(char c) { return c == ' '; }

// Position (1-based) of the password among the parameters of a database
// function, 0 for any other name.
int PasswordParameter(std::string_view name) {
  // Positions count from 1, so {"query", 5} marks the fifth parameter. A further database function
  // that takes a password needs a row here, or MaskPasswords will pass its calls through
  // unchanged.
  static constexpr std::pair<std::string_view, int> kCalls[] = {
      {"table", 7}, {"query", 5}, {"tablegroupc", 4}, {"querygroup", 6}};
  for (const auto &[keyword, position] : kCalls)
    if (EqualsIgnoringCase(name, keyword))
      return position;
  return 0;
}

void WriteAll(int fd, const char *data, size_t size, bool &failed,
              int &error) {
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. A signal
  // that interrupts the call only repeats it; another error is saved at once, before a later call
  // can change errno.
  while (size > 0 && !failed) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      failed = true;
      error = errno;
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

} // namespace

// One element on the writer's stack: a node at one place of the document.
struct XMLGenerator::Frame {
  const StructNode *node = nullptr;
  uint32_t nodeIndex = 0;
  PatternEngine *engine = nullptr;         // serves the node and its subtree
  std::unique_ptr<PatternEngine> ownEngine; // for Repeat above 1
  uint32_t copiesBegun = 0;
  bool inCopy = false;
  bool hasText = false;
  uint32_t nextChild = 0; // position in childList
  uint32_t endChild = 0;
};

XMLGenerator::XMLGenerator() {
  // The random source is seeded once per process, by --seed or by the
  // first engine, so construction leaves it alone.
  outBuffer.reserve(kFlushAt + 4096);
}

// Defined here rather than in the header because destroying runEngine and the frame stack needs
// the full types PatternEngine and Frame, which the header only declares.
XMLGenerator::~XMLGenerator() {
  CloseFile();
  if (runEngine)
    runEngine->Clear();
}

void XMLGenerator::SetConsoleWriter(
    std::function<void(std::string_view)> writer) {
  consoleWriter = std::move(writer);
}

void XMLGenerator::ConsoleMessage(std::string_view text) {
  if (consoleWriter) {
    consoleWriter(text);
    return;
  }
  // Flushed at once, so the line appears even when stdout is a pipe or file that would otherwise
  // hold it back.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// With outFolder "/data/out\" and i = 7 the result is "/data/out/7.xml": FolderPath drops the
// backslash and the missing slash is added.
std::string XMLGenerator::MakeFileName(uint32_t i) const {
  std::string name(project ? FolderPath(project->outFolder) : "");
  if (name.empty() || name.back() != '/')
    name += '/';
  name += Decimal(i);
  name += ".xml";
  return name;
}

// Looks for the library only while the path is empty, so a path set earlier wins. The file beside
// the program comes first and the shared one is taken only if that is missing; when neither
// exists, the path beside the program is still stored.
void XMLGenerator::SetLibraryPath() {
  std::string &path = ValueLibraryPath();
  if (!path.empty())
    return;
  std::string beside = JoinPath(ProgramDir(), "library.db");
#ifdef BRINDLEMARK_SHARE_DIR
  std::string shared = JoinPath(BRINDLEMARK_SHARE_DIR, "library.db");
  if (!FileExists(beside) && FileExists(shared)) {
    path = shared;
    return;
  }
#endif
  path = beside;
}

int XMLGenerator::Run(Project &runProject, RunStatusWindow *status,
                      RunProgressBar *progress) {
  project = &runProject;
  CLog::State("XMLGenerator::Run", 1);
  cancelRequested = 0;
  // True only while Run is active. DoOneFile tests it before writing to stderr, so a document
  // written outside a run reports failure through its return value and the log alone.
  consoleRun = status == nullptr;
  expressionErrors = 0;
  const uint32_t nFiles = project->nFiles;
  if (progress)
    progress->SetRange(0, nFiles);

  if (settings) {
    indent = settings->getInt("IndentNodes");
    header = settings->getInt("bXmlHeader") != 0
                 ? settings->getStr("XmlHeaderText")
                 : std::string();
  }

  // The folder is tested before the first script, so a run that returns 2 has executed no SQL.
  std::string_view folder = FolderPath(project->outFolder);
  if (folder.empty() || !IsDirectory(folder)) {
    if (status)
      status->ShowError("Execution Error", kFolderMessage);
    else
      ConsoleMessage(kFolderMessage);
    consoleRun = false;
    CLog::State(nullptr, 0);
    return 2;
  }

  SetLibraryPath();
  RunScript(project->prPrologue);

  // The index holds positions in project->nodes, so that list must keep its order and length until
  // indexReady is cleared. While the flag is set, DoOneFile skips its own rebuild.
  BuildChildrenIndex();
  indexReady = true;
  progressShown = false;
  progressLast = 0;
  stopwatch.Start();
  // cancelRequested is tested only between files: a document already begun is finished, its
  // epilogue script runs, and prEpilogue still runs after the loop.
  for (uint32_t i = 1; i <= nFiles && cancelRequested == 0; ++i) {
    fileNumber = Decimal(i);
    // The window is updated at each fourth file to keep its cost low. With 10 files the bar moves
    // at 4 and 8, and the SetPos(nFiles) after the loop takes it to 10.
    const bool fourth = i % 4 == 0;
    if (fourth) {
      if (status) {
        char text[64];
        std::snprintf(text, sizeof text, "File %s of %u", fileNumber.c_str(),
                      nFiles);
        status->SetStatusText(text);
      }
      PumpMessage();
    }
    RunScript(project->filePrologue);
    DoFile(i);
    RunScript(project->fileEpilogue);
    if (fourth && progress)
      progress->SetPos(i);
    if (consoleRun)
      ShowProgress(i, nFiles, false);
    // With nFiles at UINT32_MAX the increment would wrap i to 0 and the loop condition would hold
    // forever.
    if (i == UINT32_MAX)
      break;
  }
  stopwatch.Stop();
  indexReady = false;
  ClearProgress();
  RunScript(project->prEpilogue);

  char message[64];
  if (cancelRequested) {
    std::snprintf(message, sizeof message, "Cancelled");
  } else {
    if (progress)
      progress->SetPos(nFiles);
    std::snprintf(message, sizeof message, "Done, %u files", nFiles);
    if (nFiles > 0) {
      std::string rate = stopwatch.PerSecond(nFiles);
      char timing[160];
      std::snprintf(timing, sizeof timing,
                    "%u files generated. %5.02f sec or %s files/sec.", nFiles,
                    stopwatch.Seconds(), rate.c_str());
      CLog::Bug(timing, static_cast<const char *>(nullptr), nullptr, 0);
    }
  }
  if (status)
    status->SetStatusText(message);
  else
    ConsoleMessage(message);

  if (consoleRun && expressionErrors > 0)
    std::fprintf(stderr,
                 "brindlemark: %ld expression error%s during the run; see "
                 "the log %s\n",
                 expressionErrors, expressionErrors == 1 ? "" : "s",
                 CLog::LogPath().c_str());

  // The engine goes with the run; DoOneFile makes a new one when it finds none, for a later run or
  // a preview.
  if (runEngine) {
    runEngine->Clear();
    runEngine.reset();
  }
  consoleRun = false;
  CLog::State(nullptr, 0);
  return 0;
}

void XMLGenerator::DoFile(uint32_t i) { DoOneFile(MakeFileName(i)); }

std::unique_ptr<PatternEngine> XMLGenerator::MakeEngine() {
  auto engine = std::make_unique<PatternEngine>();
  engine->Initialize(EngineInit{ValueLibraryPath(), 0});
  if (defaultConnection && defaultConnection->IsConnected())
    engine->SetDatabase(*defaultConnection);
  return engine;
}

int XMLGenerator::DoOneFile(const std::string &path) {
  CLog::State("XMLGenerator::DoOneFile", 1);
  int result = 0;
  // An existing file is truncated, and O_CLOEXEC keeps the descriptor out of programs the process
  // may start. On failure nothing has been evaluated yet, so the engine needs no clearing before
  // the return.
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (consoleRun)
      std::fprintf(stderr, "brindlemark: cannot create %s: %s\n",
                   path.c_str(), std::strerror(errno));
    CLog::State(nullptr, 0);
    return 1;
  }
  writeFailed = false;
  outBuffer.clear();
  level = 0;
  if (!indexReady)
    BuildChildrenIndex(); // a preview: the project may have changed
  if (!header.empty())
    Put(header);

  if (!runEngine) {
    runEngine = std::make_unique<PatternEngine>();
    runEngine->Initialize(EngineInit{ValueLibraryPath(), 0});
  }
  // The connection is looked at for every document, not just when the engine is made, so one
  // opened in between is picked up.
  if (defaultConnection && defaultConnection->IsConnected())
    runEngine->SetDatabase(*defaultConnection);

  WriteChildren(*runEngine, 0);

  runEngine->StartValuePass();
  evalCounter = 0;
  // The tail of the document is still in the buffer here, so writeFailed can be judged only after
  // this flush.
  Flush();
  if (writeFailed) {
    result = 1;
    CLog::Bug(std::strerror(writeErrno), path, __FILE__, __LINE__);
    if (consoleRun)
      std::fprintf(stderr, "brindlemark: cannot write %s: %s\n", path.c_str(),
                   std::strerror(writeErrno));
  }
  CloseFile();
  // Clearing the engine and starting a creating pass now means the next document begins the same
  // way as the first one did.
  runEngine->Clear();
  runEngine->StartInitPass();
  CLog::State(nullptr, 0);
  return result;
}

void XMLGenerator::PrepareForPreview(Project &previewProject) {
  project = &previewProject;
  SetLibraryPath();
  // An engine kept from an earlier preview is initialised again with the current library path;
  // without one, DoOneFile creates it.
  if (runEngine)
    runEngine->Initialize(EngineInit{ValueLibraryPath(), 0});
  fileNumber.assign(1, '1'); // a literal here trips a false GCC 12 -Wrestrict
}

void XMLGenerator::BuildChildrenIndex() {
  childStart.clear();
  childList.clear();
  topList.clear();
  if (!project)
    return;
  const auto &nodes = project->nodes;
  const uint32_t count = static_cast<uint32_t>(nodes.size());

  // A node's children hang from the first live node with its ID, so a
  // hand-edited file with duplicate numbers still gives a tree: every node
  // has at most one parent, and no cycle can be reached from the top.
  std::unordered_map<int, uint32_t> firstWithId;
  firstWithId.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    if (!nodes[i]->Name.empty())
      firstWithId.emplace(nodes[i]->ID, i);

  std::vector<uint32_t> parentOf(count, UINT32_MAX);
  // One slot more than there are nodes: the child count of node p is gathered in slot p + 1, so
  // the running sum below turns counts into start positions. Counts 2, 0, 1 give 0, 2, 2, 3, so
  // node 0 owns entries 0 and 1, node 1 none and node 2 entry 2.
  childStart.assign(size_t(count) + 1, 0);
  for (uint32_t i = 0; i < count; ++i) {
    const StructNode &node = *nodes[i];
    if (node.Name.empty())
      continue;
    if (node.Parent == 0) {
      topList.push_back(i);
      continue;
    }
    auto it = firstWithId.find(node.Parent);
    // A node whose parent is absent, removed or the node itself gets no place in the index, so
    // neither it nor its subtree is written.
    if (it == firstWithId.end() || it->second == i)
      continue;
    parentOf[i] = it->second;
    ++childStart[it->second + 1];
  }
  for (uint32_t i = 0; i < count; ++i)
    childStart[i + 1] += childStart[i];
  childList.resize(childStart[count]);
  // fill holds the next free position of each parent. A copy is needed because childStart must
  // keep the range starts, and going through the nodes in ascending order keeps siblings in list
  // order.
  std::vector<uint32_t> fill(childStart.begin(), childStart.end() - 1);
  for (uint32_t i = 0; i < count; ++i)
    if (parentOf[i] != UINT32_MAX)
      childList[fill[parentOf[i]]++] = i;
}

void XMLGenerator::WriteChildren(PatternEngine &engine, int parent) {
  // Only the top level is walked from here; deeper levels are walked by
  // WriteTree's stack.
  if (parent != 0 || !project)
    return;
  for (uint32_t index : topList)
    WriteTree(engine, index);
}

// Each turn does one step for the top frame: enter the next child, close the finished copy, begin
// another copy, or leave. A node with Repeat 0 is entered and left without writing anything, and
// its children are skipped with it.
void XMLGenerator::WriteTree(PatternEngine &engine, uint32_t nodeIndex) {
  stack.clear();
  EnterNode(engine, nodeIndex);
  while (!stack.empty()) {
    Frame &frame = stack.back();
    if (frame.inCopy) {
      if (frame.nextChild < frame.endChild) {
        // nextChild advances before EnterNode because the push may reallocate the stack and leave
        // frame dangling. The engine passed along is not part of the frame's storage, so that
        // reference survives the move.
        uint32_t child = childList[frame.nextChild++];
        EnterNode(*frame.engine, child); // may move frame
        continue;
      }
      EndCopy(frame);
    }
    if (frame.copiesBegun < frame.node->Repeat) {
      ++frame.copiesBegun;
      BeginCopy(frame);
      continue;
    }
    LeaveNode(frame);
    stack.pop_back();
  }
}

void XMLGenerator::EnterNode(PatternEngine &engine, uint32_t nodeIndex) {
  CLog::State("XMLGenerator::WriteNode", 1);
  ++level;
  Frame frame;
  frame.node = project->nodes[nodeIndex].get();
  frame.nodeIndex = nodeIndex;
  // A repeated node inside another repeated node is entered anew for each copy of the outer one,
  // so it gets a fresh engine each time. Nodes with Repeat 0 or 1 share the engine of the node
  // around them.
  if (frame.node->Repeat > 1) {
    frame.ownEngine = MakeEngine();
    // The subtree's patterns may still name the columns around it.
    frame.ownEngine->SetOuterColumns(&engine);
    frame.engine = frame.ownEngine.get();
  } else {
    frame.engine = &engine;
  }
  stack.push_back(std::move(frame));
}

// Attributes must all stand before ">", so the text row is only remembered in the loop and
// evaluated after the tag closes. If several text rows are taken, the last one supplies the text.
// Fill is decided again for every copy.
void XMLGenerator::BeginCopy(Frame &frame) {
  const StructNode &node = *frame.node;
  PutIndent();
  Put("<");
  Put(node.Name);

  const NodeAttribute *textRow = nullptr;
  for (const auto &row : node.attributes) {
    const int fill = row->AttrFill;
    // A row at 0 is dropped and one at 100 or more is kept without a draw, so neither uses up a
    // random number.
    if (fill == 0)
      continue;
    if (fill < 100 && RandomDraw() % 100 > fill)
      continue;
    if (WriteAttribute(node, *frame.engine, *row))
      textRow = row.get();
  }
  Put(">");
  if (textRow) {
    Generate(node.Name, *frame.engine, textRow->AttrGen, textRow->AttrOpt,
             outBuffer);
    // Generate appends to outBuffer directly, without the size test that Put makes, so the test is
    // made here.
    FlushIfFull();
  }
  frame.hasText = textRow != nullptr;
  frame.inCopy = true;
  frame.nextChild = childStart[frame.nodeIndex];
  frame.endChild = childStart[frame.nodeIndex + 1];
  if (indent && frame.nextChild < frame.endChild)
    Put("\n");
}

void XMLGenerator::EndCopy(Frame &frame) {
  frame.inCopy = false;
  if (!frame.hasText)
    PutIndent();
  Put("</");
  Put(frame.node->Name);
  Put(">\n");
  if (frame.node->Repeat > 1) {
    // Later copies must read the generators that the first copy created, so the engine changes to
    // a value pass as soon as a copy ends. Repeat above 1 guarantees that this is the node's own
    // engine, not one shared with its surroundings.
    frame.engine->StartValuePass();
    PumpMessage();
  }
}

// Undoes EnterNode: the level and the log state opened there are closed here. Frames leave from
// the top, so an inner engine is gone before the outer engine whose columns it was given.
void XMLGenerator::LeaveNode(Frame &frame) {
  if (frame.ownEngine) {
    frame.ownEngine->Clear();
    frame.ownEngine.reset();
  }
  --level;
  CLog::State(nullptr, 0);
}

bool XMLGenerator::WriteAttribute(const StructNode &node,
                                  PatternEngine &engine,
                                  const NodeAttribute &row) {
  // The text row writes nothing here; it counts as text only when its generator is above 0. A
  // named row with empty options still appears, as name="".
  if (row.AttrName == kValueRowName)
    return row.AttrGen > 0;
  Put(" ");
  Put(row.AttrName);
  Put("=\"");
  pathText.assign(node.Name);
  pathText += '/';
  pathText += row.AttrName;
  Generate(pathText, engine, row.AttrGen, row.AttrOpt, outBuffer);
  Put("\"");
  return false;
}

// Points result at text itself when there is no token, which spares a copy; otherwise at out. The
// result lasts only as long as that string is unchanged, and text and out must be different
// strings. With file number 12, "a$FILE_N$b" becomes "a12b"; inserted digits are not searched
// again.
void XMLGenerator::ExpandFileNumber(const std::string &text, std::string &out,
                                    const std::string *&result) {
  size_t at = text.find(kFileNumberToken);
  if (at == std::string::npos) {
    result = &text;
    return;
  }
  out.clear();
  size_t from = 0;
  while (at != std::string::npos) {
    out.append(text, from, at - from);
    out += fileNumber;
    from = at + kFileNumberToken.size();
    at = text.find(kFileNumberToken, from);
  }
  out.append(text, from, std::string::npos);
  result = &out;
}

void XMLGenerator::Generate(const std::string &path, PatternEngine &engine,
                            int generator, const std::string &options,
                            std::string &out) {
  // A constant is neither expanded nor quoted, so "$FILE_N$" in it stays as typed.
  if (generator == 1) {
    out += options;
    return;
  }
  if (options.empty())
    return;

  const std::string *expanded = nullptr;
  ExpandFileNumber(options, expandedText, expanded);
  // Log texts never carry a database password.
  const std::string *loggedOptions =
      MaskPasswords(options, maskedOptions) ? &maskedOptions : &options;
  const std::string *loggedExpanded =
      MaskPasswords(*expanded, maskedExpanded) ? &maskedExpanded : expanded;
  CLog::State(kGenerateState, &path, loggedOptions, loggedExpanded);

  // Each place of a repeated element has an engine of its own, so the
  // column is the one this engine holds for the path, made on first use:
  // the file-wide count would point past such an engine's table, and a
  // second copy must update its column, not hide behind the first one's.
  int column = -1;
  if (!path.empty()) {
    column = engine.FindColumn(path);
    if (column < 0) {
      engine.AddColumn(path);
      // Takes the new column to be the last one in the engine's table, so nothing may add another
      // between these two calls.
      column = static_cast<int>(engine.ColumnCount()) - 1;
    }
  }
  ++evalCounter;
  engine.Evaluate(valueText, column, *expanded, nullptr);
  if (engine.GetError(errorText) != 0) {
    // The error is counted and logged, but whatever is in valueText is still quoted and appended,
    // so the document goes on.
    ++expressionErrors;
    std::string maskedError;
    const std::string &message =
        MaskPasswords(errorText, maskedError) ? maskedError : errorText;
    CLog::Bug(message, std::string_view(*loggedExpanded), __FILE__, __LINE__);
  }
  CLog::State(nullptr, 0);
  HTML::Quoting(valueText, out);
}

// Finds the ranges to hide first, then copies the text around them. In "$query(a,b,c,d,pw)" the
// target is 5; four commas bring parameter to 5 with begin at "p", and the bracket ends the range,
// giving "$query(a,b,c,d,*****)".
bool XMLGenerator::MaskPasswords(std::string_view text, std::string &out) {
  std::vector<std::pair<size_t, size_t>> ranges; // [begin, end) to mask
  // Advancing one "$" at a time also finds calls nested in the arguments of another call, and
  // calls that follow a token such as "$FILE_N$".
  for (size_t dollar = text.find('$'); dollar != std::string_view::npos;
       dollar = text.find('$', dollar + 1)) {
    size_t open = text.find('(', dollar + 1);
    if (open == std::string_view::npos)
      break;
    int target = PasswordParameter(text.substr(dollar + 1, open - dollar - 1));
    if (target == 0)
      continue;
    // Only commas at depth 1 separate parameters, so those inside nested brackets are passed over.
    // If the call is never closed, the scan stops at the end of the text and the last parameter
    // reaches that far.
    int depth = 1, parameter = 1;
    size_t begin = open + 1, i = open + 1;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0)
          break;
      } else if (c == ',' && depth == 1) {
        if (parameter == target)
          break;
        ++parameter;
        begin = i + 1;
      }
    }
    if (parameter != target)
      continue;
    size_t end = i;
    while (begin < end && IsBlank(text[begin]))
      ++begin;
    while (end > begin && IsBlank(text[end - 1]))
      --end;
    if (begin < end)
      ranges.emplace_back(begin, end);
  }
  if (ranges.empty())
    return false;

  // Nested calls can give overlapping ranges. Sorted by start, an inner range such as [20, 30)
  // within [10, 40) ends before copied, which is 40 by then, and is dropped.
  std::sort(ranges.begin(), ranges.end());
  out.clear();
  size_t copied = 0;
  for (auto [begin, end] : ranges) {
    if (end <= copied)
      continue; // inside a range already masked
    begin = std::max(begin, copied);
    out.append(text.substr(copied, begin - copied));
    out += "*****";
    copied = end;
  }
  out.append(text.substr(copied));
  return true;
}

// A failed script is logged and the run continues; EndStatement is called after success and
// failure alike.
void XMLGenerator::RunScript(const std::string &script) {
  if (!defaultConnection || !defaultConnection->IsConnected() ||
      script.empty())
    return;
  const std::string *expanded = nullptr;
  ExpandFileNumber(script, scriptText, expanded);
  if (!CDB::isOK(defaultConnection->Execute(*expanded, nullptr)))
    CLog::Bug(defaultConnection->lastError, std::string_view(*expanded),
              __FILE__, __LINE__);
  defaultConnection->EndStatement(nullptr);
}

void XMLGenerator::Put(std::string_view text) {
  outBuffer.append(text);
  FlushIfFull();
}

void XMLGenerator::PutIndent() {
  if (indent) {
    // EnterNode raises level before the tag is written, so a top-level element has level 1 and two
    // blanks, its children four.
    outBuffer.append(size_t(2) * static_cast<size_t>(level), ' ');
    FlushIfFull();
  }
}

void XMLGenerator::FlushIfFull() {
  if (outBuffer.size() >= kFlushAt)
    Flush();
}

void XMLGenerator::Flush() {
  // After a write error the buffer is still emptied but no longer written, so the rest of the tree
  // is walked without memory growing.
  if (fd >= 0 && !writeFailed)
    WriteAll(fd, outBuffer.data(), outBuffer.size(), writeFailed, writeErrno);
  outBuffer.clear();
  // A single huge value may have grown the buffer; give the memory back.
  if (outBuffer.capacity() > 4 * kFlushAt) {
    outBuffer.shrink_to_fit();
    outBuffer.reserve(kFlushAt + 4096);
  }
}

void XMLGenerator::CloseFile() {
  if (fd < 0)
    return;
  // An earlier write error is kept in preference to the one from close. fd becomes -1 either way,
  // so a second call, such as the destructor's, does nothing.
  if (::close(fd) != 0 && !writeFailed) {
    writeFailed = true;
    writeErrno = errno;
  }
  fd = -1;
}

void XMLGenerator::ShowProgress(uint32_t done, uint32_t total, bool force) {
  // Asked once per process. Nothing is drawn in the first second, and after that at least 0.2
  // seconds lie between updates: after one at 2.0, a call at 2.1 is ignored and one at 2.3 draws.
  static const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (!terminal)
    return;
  double seconds = stopwatch.Seconds();
  if (!force && (seconds < 1.0 || seconds - progressLast < 0.2))
    return;
  progressLast = seconds;
  double rate = seconds > 0 ? done / seconds : 0;
  std::fprintf(stderr, "\r%u of %u files, %.0f files/s\033[K", done, total,
               rate);
  std::fflush(stderr);
  progressShown = true;
}

void XMLGenerator::ClearProgress() {
  // Without this test the escape sequence would also reach a stderr that is redirected to a file.
  if (!progressShown)
    return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  progressShown = false;
}

} // namespace bm
