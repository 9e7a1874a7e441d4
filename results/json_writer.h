// The JSON results' document writer, shared by the writers of its sections.
#ifndef RESULTS_JSON_WRITER_H_
#define RESULTS_JSON_WRITER_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/json_values.h"
#include "results/markup.h"

// Writes a document with two blanks of indent per level, members of an
// object and items of an array each on a line of their own, except the
// short arrays of numbers and texts, which stand on one line.
class Json {
 public:
  explicit Json(TextSink& out) : out_(out) {}

  void Open(char bracket) {
    Separate();
    out_.Write(std::string_view(&bracket, 1));
    first_.push_back(true);
  }
  void Close(char bracket) {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) NewLine();
    out_.Write(std::string_view(&bracket, 1));
  }
  void Key(std::string_view key) {
    Separate();
    WriteJsonString(key, out_);
    out_.Write(": ");
    keyed_ = true;
  }
  void Value(std::string_view json) {
    Separate();
    out_.Write(json);
  }
  void Member(std::string_view key, std::string_view json) {
    Key(key);
    Value(json);
  }
  void Text(std::string_view key, std::string_view text) {
    Key(key);
    Separate();
    WriteJsonString(text, out_);
  }
  // |texts| as an array on one line, each written in pieces: the texts of
  // the input files may be long, and are not copied.
  void Texts(std::string_view key, std::span<const std::string> texts) {
    Key(key);
    Separate();
    out_.Write("[");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) out_.Write(", ");
      WriteJsonString(texts[i], out_);
    }
    out_.Write("]");
  }
  void Number(std::string_view key, float x) { Member(key, JsonNumber(x)); }
  void Number(std::string_view key, double x) { Member(key, JsonNumber(x)); }
  void Integer(std::string_view key, long long n) { Member(key, std::to_string(n)); }
  void Bool(std::string_view key, bool b) { Member(key, b ? "true" : "false"); }
  void Null(std::string_view key) { Member(key, "null"); }
  // |value| when |known|, else null and |note| beside it under KEY_note.
  void NumberOrNote(std::string_view key, bool known, double value, std::string_view note) {
    if (known) return Number(key, value);
    Null(key);
    Text(std::string(key) + "_note", note);
  }

 private:
  // The comma and line break before a member or an item; none after a key.
  void Separate() {
    if (keyed_) {
      keyed_ = false;
      return;
    }
    if (first_.empty()) return;
    if (!first_.back()) out_.Write(",");
    first_.back() = false;
    NewLine();
  }
  void NewLine() {
    out_.Write("\n");
    out_.Write(std::string(2 * first_.size(), ' '));
  }

  TextSink& out_;
  std::vector<bool> first_;
  bool keyed_ = false;
};

#endif  // RESULTS_JSON_WRITER_H_
