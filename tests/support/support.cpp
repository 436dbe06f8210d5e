// The support library holds header-only helpers; this keeps the target non-empty.
namespace ovira::test {
void supportLibraryAnchor() {}
} // namespace ovira::test
