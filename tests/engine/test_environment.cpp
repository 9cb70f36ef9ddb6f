// Where every test program keeps its scratch folders and data: inside its own build, so that two
// builds (or two checkouts) testing at once on one machine never clear each other's folders.
// Set before any test runs; a value given from outside (a developer's shell) is kept, except for
// the system's temporary folder.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("LYREN_ASSETS", LYREN_TEST_ASSETS, 0);
        setenv("LYREN_DATA_DIR", LYREN_TEST_DATA_DIR, 0);
        setenv("TEST_TMPDIR", LYREN_TEST_TMPDIR, 0);
        // The tests that take the system's temporary folder take the build's too.
        setenv("TMPDIR", LYREN_TEST_TMPDIR, 1);
    }
} const environment;

}  // namespace
