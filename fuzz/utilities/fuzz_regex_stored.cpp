// Reads any bytes as the stored form of a regular expression. Properties:
// the cursor stays inside the input; an expression read compiled writes a
// form that reads back compiled and writes the same bytes again; a refused
// outer header leaves the expression as it was; matching a short text never
// leaves the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/utilities/CRegExp.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CVJBufferMark cl;
  if (size > 0) cl.SetAll(data, static_cast<unsigned long>(size));
  CRegExp clExpr;
  Verifie(clExpr.nCompile("x") == 0);
  const bool b = clExpr.bDeserialise(cl);
  Verifie(cl.dwGetOffset() <= size);
  if (!b) {
    Verifie(clExpr.bCompile());  // a refused header changes nothing
    return 0;
  }
  if (!clExpr.bCompile()) {
    Verifie(clExpr.nMatch("ab", 0, 0) == -2);
    return 0;
  }
  const char szTexte[] = "aAbB01.-(x)";
  const int n = clExpr.nMatch(szTexte, 2, 0);
  Verifie(n >= -2 && n <= static_cast<int>(std::strlen(szTexte)) - 2);
  CVJBufferMark clEcrit;
  clExpr.Serialise(clEcrit);
  const std::string sPremier(reinterpret_cast<const char*>(clEcrit.pGetBuffer()), clEcrit.dwGetSize());
  clEcrit.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRegExp clRelu;
  Verifie(clRelu.bDeserialise(clEcrit) && clRelu.bCompile());
  Verifie(clEcrit.dwGetOffset() == clEcrit.dwGetSize());
  CVJBufferMark clEncore;
  clRelu.Serialise(clEncore);
  Verifie(std::string(reinterpret_cast<const char*>(clEncore.pGetBuffer()), clEncore.dwGetSize()) == sPremier);
  return 0;
}
