// The Java bridge's user errors: id, message number, detail, level. Each
// id's text is the message of that number in java/module/messages.txt.
#include "java/module/ErrorDef11.h"

#include <cstdarg>

namespace vj {

// Message numbers do not follow the ids: 110005 has message 1315 while 110006 has 1311. A message
// must therefore be found through its row, never computed from the id.
extern const STErrorDef gstErrorDef11[kNB_ERRORDEF11] = {
    {110001, 1307, 110001, 3},  {110002, 1308, 110002, 3},  {110003, 1309, 110003, 3},
    {110004, 1310, 110004, 3},  {110005, 1315, 110005, 3},  {110006, 1311, 110006, 3},
    {110007, 1312, 110007, 3},  {110008, 1313, 110008, 3},  {110009, 1314, 110009, 3},
    {110010, 2540, 110010, 3},  {110011, 2541, 110011, 3},  {110012, 2542, 110012, 3},
    {110013, 2543, 110013, 3},  {110014, 28308, 110014, 3}, {110015, 28401, 110015, 3},
    {110016, 28873, 110016, 3}, {110017, 28874, 110017, 3}, {110018, 28415, 110018, 3},
    {110019, 28416, 110019, 3}, {110020, 28315, 110020, 3}, {110021, 28311, 110021, 3},
    {110022, 28312, 110022, 3}, {110023, 28313, 110023, 3}, {110023, 28313, 110023, 3},
    {110024, 28402, 110024, 3}, {110025, 28403, 110025, 3}, {110026, 5026, 110026, 3},
    {110027, 25538, 110026, 3}, {110028, 6543, 110028, 3},  {110029, 6544, 110029, 3},
    {110030, 28404, 110030, 3},
};

// Private helper of the templated constructor, which derives pszSignature from its argument types;
// the signature travels with the va_list because a va_list alone does not tell what it holds.
void _CXErrorModule11::__PoseSignature(const char* pszSignature, unsigned int nUserError, ...) {
  va_list args;
  va_start(args, nUserError);
  SetUserErrorListSignature(&gstMyModuleInfo11, nUserError, pszSignature, args);
  va_end(args);
}

// The null test comes before va_start, so the early return leaves no va_list open. No signature is
// passed here, unlike in __PoseSignature, so the caller answers for the argument types.
void SetErreurJava(CXError* pclErreur, unsigned int n, ...) {
  if (pclErreur == nullptr) return;
  va_list args;
  va_start(args, n);
  pclErreur->SetUserErrorList(&gstMyModuleInfo11, n, args);
  va_end(args);
}

}  // namespace vj
