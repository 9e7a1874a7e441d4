// The rules every file of a session follows, written once over the
// primitives each system supplies.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr char kHeldElsewhere[] = "the file is in use by another session";

// The words of a failed primitive: the system's reason, or the policy's.
std::string Worded(FileFault fault, std::string reason) {
  switch (fault) {
    case FileFault::kLink:
      return "the name is a symbolic link";
    case FileFault::kNotRegular:
      return "not a regular file";
    case FileFault::kHeldElsewhere:
      return kHeldElsewhere;
    case FileFault::kTooLarge:
      return "larger than 64 MiB";
    case FileFault::kExists:
      return std::strerror(EEXIST);
    case FileFault::kNone:
    case FileFault::kSystem:
    case FileFault::kMissing:
      break;
  }
  return reason;
}

// The names of |names| that equal |name| when ASCII letters are compared
// without regard to case, sorted.
std::vector<std::string> NamesInAnyCase(std::vector<std::string> names, const std::string& name) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  std::erase_if(names, [&](const std::string& other) {
    return !std::ranges::equal(other, name, {}, lower, lower);
  });
  std::ranges::sort(names);
  return names;
}

// The system takes a name up to its first NUL: such a name is no name.
bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// A fresh name is tried this many times before a replacement gives up.
constexpr int kFreshNameAttempts = 100;

}  // namespace

bool Files::Read(const std::string& name, std::string* content, std::string* err) {
  content->clear();
  if (HoldsNul(name)) {
    *err = std::strerror(EINVAL);
    return false;
  }
  std::string opened = name;
  FileIdentity identity;
  std::string reason;
  FileFault fault = ReadWhole(name, kMaxInputBytes, content, &identity, &reason);
  if (fault == FileFault::kMissing) {
    // Names are matched without regard to case, as on the system the
    // programs come from: the one file whose name differs only so.
    const std::vector<std::string> found = NamesInAnyCase(FolderNames(), name);
    if (found.size() == 1) {
      opened = found.front();
      fault = ReadWhole(opened, kMaxInputBytes, content, &identity, &reason);
    } else if (found.size() > 1) {
      *err = "more than one file has this name in another case: " + found.front();
      for (std::size_t i = 1; i < found.size(); ++i) *err += ", " + found[i];
      return false;
    }
  }
  if (fault != FileFault::kNone) {
    content->clear();
    *err = Worded(fault, std::move(reason));
    return false;
  }
  inputs_.push_back({identity, opened});
  return true;
}

FileFault Files::OpenAs(const std::string& name, OpenMode mode, OpenedOutput* opened,
                        std::string* reason) {
  // Twice at most: a file made by another between the two opens is then
  // opened as an existing one, and one removed by another is made.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (mode != OpenMode::kMakeNew) {
      const FileFault fault = OpenOutput(name, false, opened, reason);
      if (fault != FileFault::kMissing || mode == OpenMode::kOpenExisting) return fault;
    }
    const FileFault fault = OpenOutput(name, true, opened, reason);
    if (fault != FileFault::kExists || mode == OpenMode::kMakeNew) return fault;
  }
  return NeverSettled();
}

bool Files::OpenHeld(const std::vector<std::string>& names, std::size_t index, OpenMode mode,
                     const std::vector<OpenedOutput>& earlier, OpenedOutput* opened,
                     std::string* err) {
  const std::string& name = names[index];
  if (HoldsNul(name)) {
    *err = std::strerror(EINVAL);
    return false;
  }
  // The name's file as the first open found it may have been removed by
  // the session that made it before this one held it: then the name is
  // opened again, once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    *opened = OpenedOutput{};
    std::string reason;
    const FileFault fault = OpenAs(name, mode, opened, &reason);
    // A kept name that does not exist has nothing to hold.
    if (fault == FileFault::kMissing && mode == OpenMode::kOpenExisting) return true;
    // Checked before the hold: a file this call holds already, under an
    // earlier name, would otherwise read as held by another session.
    if (fault == FileFault::kNone || (fault == FileFault::kHeldElsewhere && opened->identified)) {
      for (std::size_t j = 0; j < earlier.size(); ++j) {
        if (earlier[j].file != nullptr && earlier[j].identity == opened->identity) {
          opened->file.reset();
          *err = "the same file as " + names[j];
          return false;
        }
      }
    }
    if (fault != FileFault::kNone) {
      *err = Worded(fault, std::move(reason));
      return false;
    }
    for (const Input& input : inputs_) {
      if (input.identity == opened->identity) {
        opened->file.reset();  // an input exists: this call did not make it
        *err = "the same file as the input file " + input.name;
        return false;
      }
    }
    // A file whose hold another took is that session's now: let go of it
    // and leave it in place, even when this call made it.
    if (!Hold(opened)) {
      opened->file.reset();
      *err = kHeldElsewhere;
      return false;
    }
    if (StillNamed(name, opened->identity)) return true;
    opened->file.reset();
  }
  *err = kHeldElsewhere;
  return false;
}

bool Files::CreateAll(const std::vector<std::string>& names,
                      std::vector<std::unique_ptr<OutputFile>>* files, std::size_t* failed,
                      std::string* err, std::size_t kept,
                      std::vector<std::unique_ptr<ReplacementFile>>* fresh) {
  files->clear();
  if (fresh != nullptr) fresh->clear();
  std::vector<OpenedOutput> opened;
  opened.reserve(names.size());
  // Lets go of every file opened so far, removing those made here, while
  // they are still held.
  const auto give_up = [&](std::size_t index, std::string reason) {
    if (fresh != nullptr) fresh->clear();
    for (std::size_t i = 0; i < opened.size(); ++i) {
      if (opened[i].made) {
        Discard(names[i], &opened[i]);
      } else {
        opened[i].file.reset();
      }
    }
    *failed = index;
    *err = std::move(reason);
    return false;
  };
  const std::size_t emptied = names.size() - std::min(kept, names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    OpenedOutput file;
    std::string reason;
    const OpenMode mode = i < emptied ? OpenMode::kOpenOrMake : OpenMode::kOpenExisting;
    if (!OpenHeld(names, i, mode, opened, &file, &reason)) return give_up(i, std::move(reason));
    opened.push_back(std::move(file));
  }
  // The fresh files of the kept names, made before anything is emptied: a
  // folder in which they cannot be made leaves every file as it was.
  for (std::size_t i = emptied; fresh != nullptr && i < names.size(); ++i) {
    std::string reason;
    fresh->push_back(CreateReplacement(names[i], &reason));
    if (fresh->back() == nullptr) return give_up(i, std::move(reason));
  }
  for (std::size_t i = 0; i < emptied; ++i) {
    std::string reason;
    if (!opened[i].empty && !Empty(names[i], &opened[i], &reason)) {
      return give_up(i, std::move(reason));
    }
  }
  for (OpenedOutput& file : opened) files->push_back(std::move(file.file));
  return true;
}

std::unique_ptr<OutputFile> Files::Create(const std::string& name, std::string* err) {
  std::vector<std::unique_ptr<OutputFile>> files;
  std::size_t failed = 0;
  if (!CreateAll({name}, &files, &failed, err)) return nullptr;
  return std::move(files.front());
}

std::string Files::FreshName(const std::string& name, int attempt) {
  return name + ".new" + (attempt == 0 ? "" : std::to_string(attempt));
}

bool Files::RemoveLeftover(const std::string& fresh) {
  OpenedOutput left;
  std::string reason;
  if (OpenAs(fresh, OpenMode::kOpenExisting, &left, &reason) != FileFault::kNone) return false;
  // Held by none: the session that made it has ended. One that holds it
  // (or takes it meanwhile, where the open is the hold) keeps it.
  if (!Hold(&left) || !StillNamed(fresh, left.identity)) {
    left.file.reset();
    return false;
  }
  Discard(fresh, &left);
  return true;
}

FileFault Files::MakeFresh(const std::string& fresh, OpenedOutput* opened, std::string* reason) {
  // A leftover under the name is removed, and the name tried once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    *opened = OpenedOutput{};
    const FileFault fault = OpenAs(fresh, OpenMode::kMakeNew, opened, reason);
    if (fault == FileFault::kExists && attempt == 0 && RemoveLeftover(fresh)) continue;
    if (fault != FileFault::kNone) return fault;
    // Made by this call, and at once held by another, or removed by one
    // that took it for a leftover: left to it.
    if (Hold(opened) && StillNamed(fresh, opened->identity)) return FileFault::kNone;
    opened->file.reset();
    return FileFault::kExists;
  }
  return FileFault::kExists;
}

std::unique_ptr<ReplacementFile> Files::CreateReplacement(const std::string& name,
                                                          std::string* err) {
  if (HoldsNul(name)) {
    *err = std::strerror(EINVAL);
    return nullptr;
  }
  // A fresh name that another session holds is that session's: the next
  // one is taken. Every fresh name that no session holds is a leftover of
  // one that was killed, removed here, the later ones too.
  std::unique_ptr<ReplacementFile> made;
  for (int attempt = 0; attempt < kFreshNameAttempts; ++attempt) {
    const std::string fresh = FreshName(name, attempt);
    if (made != nullptr) {
      RemoveLeftover(fresh);
      continue;
    }
    OpenedOutput opened;
    std::string reason;
    const FileFault fault = MakeFresh(fresh, &opened, &reason);
    if (fault == FileFault::kExists) continue;
    if (fault != FileFault::kNone) {
      *err = Worded(fault, std::move(reason));
      return nullptr;
    }
    made = std::make_unique<ReplacementFile>(this, name, fresh, std::move(opened));
  }
  if (made == nullptr) *err = std::strerror(EEXIST);
  return made;
}

ReplacementFile::~ReplacementFile() {
  if (!committed_ && opened_.file != nullptr) files_->Discard(fresh_name_, &opened_);
}

bool ReplacementFile::Commit(std::unique_ptr<OutputFile>* held, std::string* err) {
  if (opened_.file == nullptr) {
    *err = std::strerror(EBADF);
    return false;
  }
  // Every byte is in the fresh file before it takes the name.
  if (!opened_.file->Flush(err) ||
      !files_->Rename(fresh_name_, &opened_, name_, held != nullptr ? held->get() : nullptr, err)) {
    files_->Discard(fresh_name_, &opened_);
    return false;
  }
  committed_ = true;
  if (held != nullptr) held->reset();
  std::string ignored;
  // Flushed already: closing has nothing left to write.
  opened_.file->Close(&ignored);
  opened_.file.reset();
  return true;
}
