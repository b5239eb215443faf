// CSysReg: a sectioned key/value store kept in one plain-text file, used for
// project files. The format (see docs/project-file.md):
//
//   ; comment
//   [Section]
//   key=value
//
// Values are escaped so that every byte string reads back unchanged; numbered
// keys are written "key.N". The object holds the whole file in memory; Flush
// writes it atomically (temporary file + rename). Lookups are hashed, so
// files with hundreds of thousands of keys load and read in linear time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bm {

class CSysReg {
public:
  // flags: kReadExisting reads the file when it exists; kStartEmpty ignores
  // any existing file, so a Flush writes only what was saved through this
  // object (a project save uses it: nothing stale survives).
  enum : int { kReadExisting = 0, kStartEmpty = 1 };

  CSysReg(std::string path, int flags);
  // Writes pending changes (errors ignored) if Flush was not called since.
  ~CSysReg();
  CSysReg(const CSysReg &) = delete;
  CSysReg &operator=(const CSysReg &) = delete;

  // Selects (and on saving creates) the current section.
  void Section(std::string_view name, int = 0);

  void Save(std::string_view key, unsigned long value);
  void Save(std::string_view key, int value);
  void Save(std::string_view key, std::string_view value);
  void Save(std::string_view section, std::string_view key,
            std::string_view value);
  void Save(std::string_view section, std::string_view key,
            unsigned long value);
  void SaveByNo(std::string_view key, int row, int value);
  void SaveByNo(std::string_view key, int row, std::string_view value);

  // Each Read stores the value, or the default when the key is missing or
  // (for numbers) is not a number of that kind; true when the key was found
  // and usable.
  bool Read(std::string_view key, unsigned long *out,
            unsigned long def) const;
  bool Read(std::string_view key, int *out, int def) const;
  bool Read(std::string_view key, std::string *out,
            std::string_view def) const;
  bool Read(std::string_view section, std::string_view key, std::string *out,
            std::string_view def) const;
  bool Read(std::string_view section, std::string_view key,
            unsigned long *out, unsigned long def) const;
  bool ReadByNo(std::string_view key, int row, int *out, int def) const;
  bool ReadByNo(std::string_view key, int row, std::string *out,
                std::string_view def) const;

  // Writes the whole store to its file atomically; on failure the old file
  // stays and false is returned with the reason in *error.
  bool Flush(std::string *error = nullptr);
  bool Commit(std::string *error = nullptr) { return Flush(error); }

  // Inspection.
  const std::string &Path() const { return path_; }
  bool FileWasRead() const { return fileWasRead_; }
  bool HasSection(std::string_view name) const;
  std::vector<std::string> SectionNames() const; // in file order
  using Items = std::vector<std::pair<std::string, std::string>>;
  // The keys and values of a section in file order; null when it is absent.
  const Items *SectionItems(std::string_view name) const;
  // Highest N of the numbered keys ("key.N") in the current section, -1 when
  // it has none.
  long MaxRowNumber() const;
  void Clear();

  // The text form of the whole store, and its parser (used by Flush and the
  // constructor; exposed for tests and tools).
  std::string Serialize() const;
  void Parse(std::string_view text);

  static std::string EscapeValue(std::string_view value);
  static std::string UnescapeValue(std::string_view text);

  // A comment written as the file's first line ("; " + text); the parser
  // skips comments, so it is not read back.
  void SetHeaderComment(std::string_view text) { headerComment_ = text; }

private:
  // Lets the maps be searched with a string_view without a copy. Not
  // noexcept on purpose: that makes the standard library keep each key's
  // hash in its node instead of hashing keys again while walking buckets.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using IndexMap =
      std::unordered_map<std::string, size_t, TextHash, std::equal_to<>>;
  struct SectionData {
    std::string name;
    Items items;
    IndexMap index;
  };
  SectionData &Select(std::string_view name);
  const SectionData *FindSection(std::string_view name) const;
  static size_t FindItem(const SectionData &section, std::string_view key);
  void Put(SectionData &section, std::string_view key, std::string value);
  const std::string *Get(const SectionData *section,
                         std::string_view key) const;
  static std::string RowKey(std::string_view key, int row);

  std::string path_;
  std::vector<std::unique_ptr<SectionData>> sections_;
  IndexMap sectionIndex_;
  std::string current_;
  SectionData *currentSection_ = nullptr; // null while current_ is absent
  std::string headerComment_;
  bool dirty_ = false;
  bool fileWasRead_ = false;
};

} // namespace bm
