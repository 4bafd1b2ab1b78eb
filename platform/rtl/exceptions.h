#pragma once
// The exception classes of the runtime. Every error the system shows carries its message here.
// To wrap and re-raise with a new message: catch (rtl::Exception& e) { e.SetMessage(...); throw; }
#include <stdexcept>
#include <string>

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  virtual std::string ClassName() const { return "Exception"; }

 private:
  std::string message_;
};

// Declares an exception class that takes its base's constructors; Base may be qualified.
#define LORVANE_EXCEPTION_CLASS(Name, Base)                    \
  class Name : public Base {                                   \
    using BaseType = Base;                                     \
                                                               \
   public:                                                     \
    using BaseType::BaseType;                                  \
    std::string ClassName() const override { return #Name; }  \
  }

// The silent stop: the application's exception handler shows every exception but this one.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  explicit EAbort(std::string message) : Exception(std::move(message)) {}
  std::string ClassName() const override { return "EAbort"; }
};

LORVANE_EXCEPTION_CLASS(EConvertError, Exception);
LORVANE_EXCEPTION_CLASS(EDatabaseError, Exception);
LORVANE_EXCEPTION_CLASS(EListError, Exception);
LORVANE_EXCEPTION_CLASS(ERangeError, Exception);
LORVANE_EXCEPTION_CLASS(EInvalidOperation, Exception);
LORVANE_EXCEPTION_CLASS(EVariantError, Exception);

[[noreturn]] void Abort();

}  // namespace rtl
