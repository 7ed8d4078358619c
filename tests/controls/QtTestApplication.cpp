// One QApplication for all the tests of a GUI test program.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Keeps one QApplication alive for the whole run through a GoogleTest environment, which
// GoogleTest owns once it is registered.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps references to argc and argv, so both must outlive SetUp.
        static int argc = 1;
        static char name[] = "controls_tests";
        static char* argv[] = { name, nullptr };
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment
    = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
