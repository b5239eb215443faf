/*
 * Builds the MIME package and the desktop entry as text, and merges one bookmark into the XBEL
 * list of recent documents. Registration escapes its inputs for the format they go into, writes
 * through WriteIfDifferent, and starts a cache tool only for a file that was really rewritten. The
 * recent list is edited as a pugixml tree, so that bookmarks of other programs are carried through
 * the rewrite. The two public functions share no state beyond the constants for the MIME type and
 * the application name.
 */
#include "shared/DesktopIntegration.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pugixml.hpp>
#include <spawn.h>
#include <string>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shared/HtmlQuoting.h"
#include "shared/Paths.h"

extern char **environ;

namespace bm {
namespace {

// The MIME package, the desktop entry and new bookmarks must carry the same type, because this
// string is what links a file to the program.
constexpr const char *kMimeType = "application/x-brindlemark-project";
// Besides being the displayed name, this is the key by which AddToRecentDocuments finds its own
// application element; with another value a second element would start counting from 1.
constexpr const char *kAppName = "Brindlemark";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

std::string Quoted(std::string_view text) {
  std::string out;
  HTML::Quoting(text, out);
  return out;
}

// Writes the file only when its content differs; true when it now holds
// the content.
bool WriteIfDifferent(const std::string &path, const std::string &content,
                      bool *changed) {
  std::string old;
  if (ReadWholeFile(path, &old) && old == content) {
    *changed = false;
    return true;
  }
  size_t slash = path.rfind('/');
  // The directories come first because a file cannot be created in a missing one.
  MakeDirectories(std::string_view(path).substr(0, slash));
  *changed = AtomicWriteFile(path, content);
  // A failed write leaves *changed false as well, so the caller starts no cache tool for it.
  return *changed;
}

// Runs a desktop cache tool when it is installed; output and failures are
// ignored, as the files are in place either way.
void RunQuietly(const char *tool, const std::string &argument) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return;
  // All three standard streams go to /dev/null, so the tool can neither wait for input nor print
  // into this program's output.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  // argv needs writable, null-terminated strings, so both texts are copied into locals that
  // outlive the spawn call.
  std::string name = tool;
  std::string arg = argument;
  char *argv[] = {name.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // A nonzero result means that no child was started, so there is nothing to wait for.
  if (posix_spawnp(&pid, tool, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    // The wait blocks until the tool ends and collects its status, so no zombie remains; a signal
    // that interrupts it only repeats the call.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

// One argument of an Exec line: quoted, with the characters the
// desktop-entry rules reserve inside quotes escaped, then the string-value
// escaping of the file itself (backslash doubled) and "%" doubled.
std::string ExecArgument(std::string_view path) {
  // Two passes are needed because the escapings stack: a$b becomes a\$b in the first and a\\$b in
  // the second, and a single backslash ends up as four.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '%')
      out += "%%";
    else if (c == '\n')
      out += ' ';
    else
      out += c;
  }
  return out;
}

// A desktop-entry string value: no line breaks, backslashes escaped.
std::string EntryValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

std::string FileUri(const std::string &absolutePath) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char ch : absolutePath) {
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127, which can be negative as
    // plain char and would index outside hex.
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                 (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                 c == '~' || c == '/';
    if (plain) {
      uri += ch;
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

// Gives UTC with the fraction padded to six digits, so 789 microseconds end in .000789Z. strftime
// knows no fractions, so they are printed behind the n characters already in the buffer.
std::string IsoTimeNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm utc{};
  time_t seconds = tv.tv_sec;
  gmtime_r(&seconds, &utc);
  char buffer[64];
  size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(buffer + n, sizeof buffer - n, ".%06ldZ",
                static_cast<long>(tv.tv_usec));
  return buffer;
}

// Collects pugixml's output in memory. One document may arrive in several calls, so write appends.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void *data, size_t size) override {
    text.append(static_cast<const char *>(data), size);
  }
};

} // namespace

bool RegisterShellFileType(std::string_view programPath,
                           std::string_view description,
                           std::string_view extension) {
  // Reduces a form such as " *.abc" to abc, since the glob pattern adds its own "*." later. When
  // nothing is left, as with "*.", the call fails before a file is touched.
  extension = TrimBlanks(extension);
  while (!extension.empty() && (extension.front() == '*' ||
                                extension.front() == '.'))
    extension.remove_prefix(1);
  if (extension.empty() || programPath.empty())
    return false;
  std::string data = DataHomeDir();

  std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info "
      "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + std::string(kMimeType) + "\">\n"
      "    <comment>" + Quoted(description) + "</comment>\n"
      "    <sub-class-of type=\"text/plain\"/>\n"
      "    <glob pattern=\"*." + Quoted(extension) + "\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  std::string entry = "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=" + std::string(kAppName) + "\n"
                      "Comment=" + EntryValue(description) + "\n"
                      "Exec=" + ExecArgument(programPath) + " %f\n"
                      "MimeType=" + std::string(kMimeType) + ";\n"
                      "Terminal=false\n"
                      "Categories=Development;\n";

  bool mimeChanged = false, entryChanged = false;
  bool ok = WriteIfDifferent(
      JoinPath(data, "mime/packages/brindlemark.xml"), mime, &mimeChanged);
  // The call stands before && ok, so the desktop entry is tried even when the MIME package failed;
  // the result is true only when both succeeded.
  ok = WriteIfDifferent(JoinPath(data, "applications/brindlemark.desktop"),
                        entry, &entryChanged) && ok;
  if (mimeChanged)
    RunQuietly("update-mime-database", JoinPath(data, "mime"));
  if (entryChanged)
    RunQuietly("update-desktop-database", JoinPath(data, "applications"));
  return ok;
}

bool AddToRecentDocuments(std::string_view path) {
  if (path.empty())
    return false;
  std::error_code ec;
  // lexically_normal folds . and .. in the text alone, so /a/./b and /a/x/../b both give /a/b and
  // share one bookmark. Symbolic links are not resolved.
  std::filesystem::path absolute =
      std::filesystem::absolute(std::filesystem::path(path), ec);
  if (ec)
    return false;
  std::string uri = FileUri(absolute.lexically_normal().string());
  std::string xbelPath = JoinPath(DataHomeDir(), "recently-used.xbel");
  std::string now = IsoTimeNow();

  pugi::xml_document doc;
  std::string old;
  // An existing list is loaded whole and changed in place. parse_declaration keeps its XML
  // declaration in the tree, so that it is written back on saving.
  if (ReadWholeFile(xbelPath, &old)) {
    // A file we cannot read as XBEL belongs to someone else: leave it.
    if (!doc.load_buffer(old.data(), old.size(),
                         pugi::parse_default | pugi::parse_declaration) ||
        !doc.child("xbel"))
      return false;
  } else {
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto root = doc.append_child("xbel");
    root.append_attribute("version") = "1.0";
    root.append_attribute("xmlns:bookmark") =
        "http://www.freedesktop.org/standards/desktop-bookmarks";
    root.append_attribute("xmlns:mime") =
        "http://www.freedesktop.org/standards/shared-mime-info";
  }
  pugi::xml_node root = doc.child("xbel");
  pugi::xml_node bookmark;
  // The comparison is on exact text, which finds bookmarks written here because FileUri encodes a
  // given path the same way each time.
  for (pugi::xml_node b : root.children("bookmark"))
    if (uri == b.attribute("href").value()) {
      bookmark = b;
      break;
    }
  // The added time is set only here, so a bookmark already listed keeps it while modified and
  // visited move on.
  if (!bookmark) {
    bookmark = root.append_child("bookmark");
    bookmark.append_attribute("href") = uri.c_str();
    bookmark.append_attribute("added") = now.c_str();
    bookmark.append_attribute("modified") = now.c_str();
    bookmark.append_attribute("visited") = now.c_str();
  }
  // Assigning to a missing pugixml attribute does nothing, so it has to be appended first.
  auto setAttr = [](pugi::xml_node node, const char *name, const char *value) {
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
      attr = node.append_attribute(name);
    attr = value;
  };
  setAttr(bookmark, "modified", now.c_str());
  setAttr(bookmark, "visited", now.c_str());

  pugi::xml_node info = bookmark.child("info");
  if (!info)
    info = bookmark.append_child("info");
  // The owner is matched because info may hold metadata elements of other owners, which must stay
  // as they are.
  pugi::xml_node metadata =
      info.find_child_by_attribute("metadata", "owner", "http://freedesktop.org");
  if (!metadata) {
    metadata = info.append_child("metadata");
    metadata.append_attribute("owner") = "http://freedesktop.org";
  }
  // An existing type is left as it stands; only a bookmark without one gets kMimeType.
  pugi::xml_node mime = metadata.child("mime:mime-type");
  if (!mime) {
    mime = metadata.append_child("mime:mime-type");
    mime.append_attribute("type") = kMimeType;
  }
  pugi::xml_node apps = metadata.child("bookmark:applications");
  if (!apps)
    apps = metadata.append_child("bookmark:applications");
  pugi::xml_node app =
      apps.find_child_by_attribute("bookmark:application", "name", kAppName);
  if (!app) {
    app = apps.append_child("bookmark:application");
    app.append_attribute("name") = kAppName;
    app.append_attribute("exec") = "'brindlemark %u'";
    app.append_attribute("modified") = now.c_str();
    // Starts at 0 because the increment below, shared with existing entries, raises it to 1.
    app.append_attribute("count") = 0;
  }
  setAttr(app, "modified", now.c_str());
  pugi::xml_attribute count = app.attribute("count");
  if (!count)
    count = app.append_attribute("count");
  // as_int gives 0 for a value that is not a number, so counting then restarts at 1; a stored 4
  // becomes 5.
  count = count.as_int() + 1;

  StringWriter writer;
  doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  MakeDirectories(DataHomeDir());
  return AtomicWriteFile(xbelPath, writer.text);
}

} // namespace bm
