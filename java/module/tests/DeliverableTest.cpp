// The deliverable is a shared library that loads on its own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

TEST(Deliverable, LoadsUnderItsOwnName) {
  const std::string path = VJ_DELIVERABLE_PATH;
  EXPECT_TRUE(path.ends_with("/vj210jav.dylib")) << path;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  // Nothing of the utility library leaks out of the deliverable.
  EXPECT_EQ(dlsym(handle, "_ZN2vj18CInformationModule16ms_piStrMemAllocE"), nullptr);
  dlclose(handle);
}
