// XMLGenerator: the generation run and the document writer.
//
// A run writes nFiles documents into the project's output folder, named
// 1.xml, 2.xml, ..., and runs the project's SQL scripts around the run and
// around each file on the default connection. Every attribute value and
// element text comes from the row's expression, evaluated by a
// PatternEngine; Constant rows are written as they stand.
//
// The writer is built for throughput: output goes through one large buffer
// written with write(2) in big blocks, values are produced into reused
// strings, and the node tree is walked with an explicit stack over a
// children index made once per run, so deep or wide projects cost neither
// stack nor quadratic scans.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/TimeCounter.h"

namespace bm {

class CDB;
class NodeAttribute;
class PatternEngine;
class Project;
class StructNode;
class _Settings;

// The status line of the window that started a run.
class RunStatusWindow {
public:
  virtual ~RunStatusWindow() = default;
  virtual void SetStatusText(std::string_view text) = 0;
  // A message box with an error icon, owned by no window.
  virtual void ShowError(std::string_view title, std::string_view text) = 0;
};

// The progress bar of the window that started a run.
class RunProgressBar {
public:
  virtual ~RunProgressBar() = default;
  virtual void SetRange(uint32_t low, uint32_t high) = 0;
  virtual void SetPos(uint32_t pos) = 0;
};

class XMLGenerator {
public:
  XMLGenerator();
  ~XMLGenerator();
  XMLGenerator(const XMLGenerator &) = delete;
  XMLGenerator &operator=(const XMLGenerator &) = delete;

  // Writes the project's files. Without a status window the run is a console
  // run: its messages go to the console writer, and skipped files, progress
  // and the expression-error summary go to stderr. Returns 0 when the run
  // finished or was cancelled, 2 when the output folder is unusable.
  int Run(Project &project, RunStatusWindow *status, RunProgressBar *progress);

  // Writes file i of the run: MakeFileName(i), then DoOneFile.
  void DoFile(uint32_t i);
  // Writes one document to path. Returns 0 when it was written, 1 when the
  // file could not be created or written (the run goes on).
  int DoOneFile(const std::string &path);
  // Readies a one-document pass (the preview): no settings are read, no
  // scripts run and the output folder is not tested.
  void PrepareForPreview(Project &project);

  // outFolder, "/" unless it already ends with a separator, i and ".xml".
  // A trailing "\" counts as a separator too.
  std::string MakeFileName(uint32_t i) const;

  // Appends the value of one row to out: Constant rows as they stand,
  // every other row evaluated on engine and quoted for XML.
  void Generate(const std::string &path, PatternEngine &engine, int generator,
                const std::string &options, std::string &out);

  // Runs a script on the default connection with "$FILE_N$" replaced by the
  // current file number. Does nothing without an open connection.
  void RunScript(const std::string &script);

  // The settings store Run reads "IndentNodes", "bXmlHeader" and
  // "XmlHeaderText" from. Without one a run keeps the header and
  // indentation it has.
  void SetSettings(_Settings *store) { settings = store; }
  // The default connection scripts and engines use while it is connected.
  void SetDefaultConnection(CDB *db) { defaultConnection = db; }
  // Where console runs write their messages (one call per message, without
  // the line end). Defaults to stdout with a line feed.
  void SetConsoleWriter(std::function<void(std::string_view)> writer);

  // Writes text with the password parameter of every database function
  // call (table, query, tablegroupc, querygroup) replaced by asterisks into
  // out and returns true; returns false, leaving out alone, when the text
  // holds no such password.
  static bool MaskPasswords(std::string_view text, std::string &out);

  // Expression errors logged during the last run.
  long ExpressionErrors() const { return expressionErrors; }

  int cancelRequested = 0;
  int level = 0;
  int indent = 0;
  int evalCounter = 0;
  std::string fileNumber;
  std::string header;

private:
  struct Frame;

  void SetLibraryPath();
  void ConsoleMessage(std::string_view text);
  void BuildChildrenIndex();
  void WriteChildren(PatternEngine &engine, int parent);
  void WriteTree(PatternEngine &engine, uint32_t nodeIndex);
  void EnterNode(PatternEngine &engine, uint32_t nodeIndex);
  void BeginCopy(Frame &frame);
  void EndCopy(Frame &frame);
  void LeaveNode(Frame &frame);
  // Writes one taken row; returns true when it is the element's text row.
  bool WriteAttribute(const StructNode &node, PatternEngine &engine,
                      const NodeAttribute &row);
  std::unique_ptr<PatternEngine> MakeEngine();
  void ExpandFileNumber(const std::string &text, std::string &out,
                        const std::string *&result);

  void Put(std::string_view text);
  void PutIndent();
  void FlushIfFull();
  void Flush();
  void CloseFile();

  void ShowProgress(uint32_t done, uint32_t total, bool force);
  void ClearProgress();

  Project *project = nullptr;
  _Settings *settings = nullptr;
  CDB *defaultConnection = nullptr;
  std::unique_ptr<PatternEngine> runEngine;
  std::function<void(std::string_view)> consoleWriter;
  bool consoleRun = false;
  bool indexReady = false;
  long expressionErrors = 0;

  // Children index: the live children of node list entry i are
  // childList[childStart[i] .. childStart[i + 1]); top-level nodes are
  // topList, all in list order.
  std::vector<uint32_t> childStart;
  std::vector<uint32_t> childList;
  std::vector<uint32_t> topList;
  std::vector<Frame> stack;

  // Output file and its buffer.
  int fd = -1;
  bool writeFailed = false;
  int writeErrno = 0;
  std::string outBuffer;

  // Reused per value, so writing a value allocates nothing once warm.
  std::string valueText;
  std::string pathText;
  std::string expandedText;
  std::string maskedOptions;
  std::string maskedExpanded;
  std::string errorText;
  std::string scriptText;

  _TimeCounter stopwatch;
  bool progressShown = false;
  double progressLast = 0;
};

} // namespace bm
