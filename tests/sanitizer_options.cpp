// Built into the test programs of a sanitizer build only. Defaults that make every finding fail the test
// that caused it, also when a test program is run by hand or listed by CTest; ASAN_OPTIONS and
// UBSAN_OPTIONS still override them one by one.
//
// Leak checking is off: Qt WebEngine, fontconfig and udev keep memory until the process ends, and
// the leaks they report are not ours to fix.

extern "C" {

const char* __asan_default_options()
{
    return "detect_leaks=0:halt_on_error=1:abort_on_error=1:strict_string_checks=1:check_initialization_order=1";
}

const char* __ubsan_default_options()
{
    return "halt_on_error=1:abort_on_error=1:print_stacktrace=1";
}

} // extern "C"
