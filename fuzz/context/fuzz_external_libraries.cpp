// Reads any bytes as the list of external library files of a project, the
// way an execution context reads it at start. The first byte chooses the
// form: odd, the rest is the list's clear content, packed and enciphered
// here first (so that the list's own reader is reached); even, the rest is
// handed over as stored. Properties:
// - a list refused reports an error;
// - no clear list gives more names than its bytes can hold (eight bytes of
//   head, then at least a word and a byte per name);
// - reading the same list again gives the same answer and the same names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "vm/context/CContexteExecution.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::vector<std::wstring> Noms(const CContexteExecution& ctx) {
  std::vector<std::wstring> tab;
  for (int i = 0; i < ctx.nGetNbVJLExterne(); ++i) tab.emplace_back(ctx.pszGetVJLExterne(i));
  return tab;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille == 0) return 0;
  CSimpleBuffer clListe;
  std::size_t nContenu = nTaille - 1;
  if ((pData[0] & 1) != 0) {
    CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, formatvjl::kMOT_DE_PASSE_BLOCS);
    if (nContenu != 0) cl.Set(pData + 1, static_cast<unsigned long>(nContenu));
    cl.__CodeBuffer();
    clListe.CopyBuffer(cl.pGetBuffer(), static_cast<unsigned long>(cl.dwGetSize()));
  } else if (nContenu != 0) {
    clListe.CopyBuffer(pData + 1, static_cast<unsigned long>(nContenu));
  }
  CContexteExecution ctx;
  _CXErrorModule0 e;
  const bool b = ctx.__bInitVJLExterne(L"LISTE", &clListe, &e);
  if (!b) Verifie(e.nGetUserErrorCode() != 0);
  const std::size_t nNoms = static_cast<std::size_t>(ctx.nGetNbVJLExterne());
  if ((pData[0] & 1) != 0) Verifie(nNoms == 0 || nNoms * 5 + 8 <= nContenu);
  CContexteExecution ctx2;
  _CXErrorModule0 e2;
  Verifie(ctx2.__bInitVJLExterne(L"LISTE", &clListe, &e2) == b);
  Verifie(Noms(ctx2) == Noms(ctx));
  return 0;
}
