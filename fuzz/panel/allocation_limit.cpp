// Qt's reader of "@Variant(...)" values reserves room for as many elements as
// a damaged value claims (21 GB from a 270-byte file). Outside the sanitizer
// that reservation fails or stays untouched and the value is dropped; the
// address sanitizer instead maps it and poisons its shadow, which alone
// exceeds the memory limit. Refusing such sizes, as a desktop without that
// much memory would, keeps the run to what the program really does.
// The sanitizer looks this hook up by its reserved name.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=2048";
}
