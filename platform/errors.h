#pragma once
// The failures that abandon the operation in progress. Every window event
// handler runs inside one guard that catches BrontalError and shows the
// standard error box; the program goes on.
#include <stdexcept>
#include <string>

namespace brontal {

class BrontalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a FileAccessError says: the path and why, in the interface language.
std::string FileAccessText(const std::string& path, const std::string& reason);

// A file could not be opened, read, written, created or closed.
class FileAccessError : public BrontalError {
 public:
  FileAccessError(const std::string& path, const std::string& reason) : FileAccessError(path, reason, reason) {}
  FileAccessError(const std::string& path, const std::string& reason, const std::string& systemText)
      : BrontalError(FileAccessText(path, reason)), path_(path), reason_(reason), systemText_(systemText) {}
  const std::string& path() const { return path_; }
  // Why, in the user's words, without the file's name.
  const std::string& reason() const { return reason_; }
  // Why, in the system's words as a log gives them (the server's messages);
  // the user's words where the failure had no system text.
  const std::string& systemText() const { return systemText_; }

 private:
  std::string path_;
  std::string reason_;
  std::string systemText_;
};

// A text could not be read as a number of the wanted type.
class ConversionError : public BrontalError {
 public:
  using BrontalError::BrontalError;
};

// A division by zero that must stop the operation (average tier with 0 battles).
class ArithmeticError : public BrontalError {
 public:
  using BrontalError::BrontalError;
};

// Outside input that would change what a path or URL names (an id that is not
// decimal digits); refused before any file or address is built.
class InvalidInputError : public BrontalError {
 public:
  using BrontalError::BrontalError;
};

}  // namespace brontal
