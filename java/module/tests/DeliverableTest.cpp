// The deliverable is a shared library that loads on its own and exports
// the module protocol's entry points and the natives it has, and nothing
// else of ours.
#include <set>
#include <string>

namespace {

// The leading slash lets the name be appended directly to a directory path. This constant and
// kEXPORTS are declared above the include of DeliverableTests.h, so that header's code can use
// them; keep that order.
const char* const kNOM_FICHIER = "/vj210jav.dylib";

// The entry points vj210jav exports.
const std::set<std::string> kEXPORTS = {
    "bInitLibrary",
    "TermLibrary",
    "Execution",
    "CommandeComposante",
    "pQueryProxy",
    "DLLRES_pLoadResourceModule",
    "DeclareProxy",
    "InfoComposante",
    "bInitKLCalcFromVM",
    "bInitKLConvFromVM",
    "JNI_OnLoad",
    "Java_talmor_vjjava_database_qb_VJQB_jniLoadQB",
    "Java_talmor_vjjava_database_qb_VJQB_jniUnLoadQB",
    "Java_talmor_vjjava_database_qb_VJQB_jniQBContext",
    "Java_talmor_vjjava_database_qb_VJQB_jniQBCopieContext",
    "Java_talmor_vjjava_database_qb_VJQB_jniFreeQBContext",
    "Java_talmor_vjjava_database_qb_VJQB_jniSetCreationAutoFichierDonnees",
    "Java_talmor_vjjava_database_qb_VJQB_jniSetInfoApplication",
    "Java_talmor_vjjava_database_qb_VJQB_jniSetAlphabet",
    "Java_talmor_vjjava_database_qb_VJQB_jniMessageErreur",
    "Java_talmor_vjjava_database_qb_VJQB_jniHErreur",
    "Java_talmor_vjjava_database_qb_VJQB_jniHErreurDoublon",
    "Java_talmor_vjjava_database_qb_VJQB_jniHErreurBlocage",
    "Java_talmor_vjjava_database_qb_VJQB_jniHErreurIntegrite",
    "Java_talmor_vjjava_database_qb_VJQB_jniHErreurMotDePasse",
    "Java_talmor_vjjava_database_qb_VJQB_jniHErreurInfo",
    "Java_talmor_vjjava_database_qb_VJQB_jniIsErreurFatale",
    "Java_talmor_vjjava_database_qb_VJQB_jniHOuvreAnalyse__JLjava_lang_String_2_3B",
    "Java_talmor_vjjava_database_qb_VJQB_jniHOuvreAnalyse__JLjava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_"
    "lang_String_2Ljava_lang_String_2",
    "Java_talmor_vjjava_database_qb_VJQB_jniHChangeRepTous",
    "Java_talmor_vjjava_database_qb_VJQB_jniHOuvreTous",
    "Java_talmor_vjjava_database_qb_VJQB_jniHFermeTous",
};

}  // namespace

#include "tests/support/DeliverableTests.h"

namespace {

// Checks the JNI version the library requests when a virtual machine loads it, without starting
// one.
TEST_F(Deliverable, AsksForJni12) {
  // The entry is called through plain pointer types, so the test needs no JNI header; int stands
  // for the 32-bit jint result.
  auto pfn = reinterpret_cast<int (*)(void*, void*)>(dlsym(m_h, "JNI_OnLoad"));
  ASSERT_NE(pfn, nullptr);
  // The major version is in the high 16 bits and the minor in the low: 0x00010002 is 1.2. Both
  // arguments are null, so JNI_OnLoad must answer without using the virtual machine pointer.
  EXPECT_EQ(pfn(nullptr, nullptr), 0x00010002);
}

}  // namespace
