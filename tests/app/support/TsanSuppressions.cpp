// Under ThreadSanitizer, what it cannot see in the application's tests:
// - glibc's time-zone state: localtime_r (the program log's dates, on the logging thread) and Qt's
//   mktime (the settings and their file dates, on the main thread) both go through tzset, whose
//   lock is inside glibc where the sanitizer does not look;
// - JACK hands a port's buffer from the writing client's thread to the reading client's through
//   the server process (the JACK test).
extern "C" const char* __tsan_default_suppressions() {
  return "race:tzset_internal\n"
         "race:fenz::JackOutput::process\n";
}
