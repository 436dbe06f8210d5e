// Built into the test programs of a sanitizer build only. Defaults that make every finding fail the test
// that caused it, also when a test program is run by hand or listed by CTest; ASAN_OPTIONS,
// LSAN_OPTIONS and UBSAN_OPTIONS still override them one by one.
//
// The sized-delete check is off: the Chromium inside Qt WebEngine frees some of its objects with a
// smaller size than it allocated them with; in our code -Wdelete-non-virtual-dtor catches the usual cause.
// Freed memory stays poisoned for the last 64 MB freed rather than 256 MB: a use after free is still caught
// well after the free, while a test process needs a third less memory and a fifth less time.

extern "C" {

const char* __asan_default_options()
{
    return "detect_leaks=1:new_delete_type_mismatch=0:halt_on_error=1:abort_on_error=1:strict_string_checks=1:"
           "check_initialization_order=1:quarantine_size_mb=64";
}

// Leaks are checked when a test program ends; the libraries named in the suppressions file keep memory
// until then on purpose.
const char* __lsan_default_options()
{
    return "suppressions=" OVIRA_LSAN_SUPPRESSIONS;
}

const char* __ubsan_default_options()
{
    return "halt_on_error=1:abort_on_error=1:print_stacktrace=1";
}

} // extern "C"
