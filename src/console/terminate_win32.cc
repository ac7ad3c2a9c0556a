// What ends a program when nothing can carry on: said in a line, and the
// end. The programs are built without exceptions; these stand in the place
// of the C++ library's own, which would bring its exception classes, its
// unwinder, its name demangler and printf's floating point into every
// program: its terminate handler, the failures its containers throw (an
// index out of range, a length past the largest), and operator new, which
// ends in the program's MemoryRanOut.
#include <bits/functexcept.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "console.h"
#include "memory.h"

namespace {

void (*shown_at_the_end)(const char* words) = nullptr;

[[noreturn]] void EndUnforeseen(const char* what) {
  static const char kWords[] = "an unforeseen failure ended the program: ";
  if (shown_at_the_end != nullptr) {
    char words[512];
    size_t length = std::strlen(what);
    if (length > sizeof words - sizeof kWords) length = sizeof words - sizeof kWords;
    std::memcpy(words, kWords, sizeof kWords - 1);
    std::memcpy(words + sizeof kWords - 1, what, length);
    words[sizeof kWords - 1 + length] = '\0';
    shown_at_the_end(words);
    ExitProcess(kUnforeseenFailure);
  }
  DWORD written = 0;
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    WriteFile(error, kWords, sizeof kWords - 1, &written, nullptr);
    WriteFile(error, what, static_cast<DWORD>(std::strlen(what)), &written, nullptr);
    WriteFile(error, "\r\n", 2, &written, nullptr);
  }
  ExitProcess(kUnforeseenFailure);
}

void* Allocate(size_t bytes) {
  for (;;) {
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) return memory;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) MemoryRanOut();
    handler();
  }
}

}  // namespace

void SetUnforeseenEnd(void (*show)(const char* words)) { shown_at_the_end = show; }

void* operator new(size_t bytes) { return Allocate(bytes); }
void* operator new[](size_t bytes) { return Allocate(bytes); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }

namespace __gnu_cxx {

void __verbose_terminate_handler() { EndUnforeseen("terminate"); }

}  // namespace __gnu_cxx

namespace std {

void __throw_bad_exception() { EndUnforeseen("bad exception"); }
void __throw_bad_alloc() { MemoryRanOut(); }
void __throw_bad_array_new_length() { MemoryRanOut(); }
void __throw_bad_cast() { EndUnforeseen("bad cast"); }
void __throw_bad_typeid() { EndUnforeseen("bad typeid"); }
void __throw_logic_error(const char* what) { EndUnforeseen(what); }
void __throw_domain_error(const char* what) { EndUnforeseen(what); }
void __throw_invalid_argument(const char* what) { EndUnforeseen(what); }
void __throw_length_error(const char* what) { EndUnforeseen(what); }
void __throw_out_of_range(const char* what) { EndUnforeseen(what); }
void __throw_out_of_range_fmt(const char* what, ...) { EndUnforeseen(what); }
void __throw_runtime_error(const char* what) { EndUnforeseen(what); }
void __throw_range_error(const char* what) { EndUnforeseen(what); }
void __throw_overflow_error(const char* what) { EndUnforeseen(what); }
void __throw_underflow_error(const char* what) { EndUnforeseen(what); }
void __throw_bad_function_call() { EndUnforeseen("bad function call"); }

}  // namespace std
