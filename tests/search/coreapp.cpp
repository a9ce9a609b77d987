#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// One application object for the whole run: image plug-ins and models expect one.
class CoreAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_app = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[12] = "search_test";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

const auto *const registered = ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);

} // namespace
