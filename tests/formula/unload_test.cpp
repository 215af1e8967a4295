// A shared library holding the formula engine unloads for good once a
// formula was evaluated: nothing of the engine registers per-thread cleanup
// that would keep it mapped until the thread ends, so a host can unload the
// pricing module and load it again.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(FormulaEngineInASharedLibrary, UnloadsAfterEvaluatingOnALiveThread) {
  for (int load = 0; load < 2; ++load) {
    void* library = ::dlopen(FORMULA_UNLOAD_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto* evaluate = reinterpret_cast<double (*)()>(::dlsym(library, "evaluateRoundedPrice"));
    ASSERT_NE(evaluate, nullptr);
    EXPECT_DOUBLE_EQ(evaluate(), 13.56);  // on this thread, which lives on
    ASSERT_EQ(::dlclose(library), 0);
    EXPECT_EQ(::dlopen(FORMULA_UNLOAD_PROBE, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library stayed loaded after dlclose (load " << load << ")";
  }
}

}  // namespace
