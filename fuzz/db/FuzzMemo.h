// What the memo file targets share: a memo file opened over a memory
// stream, and the bytes of a new memo file up to its first block.
#pragma once

#include <vector>

#include "db/files/CFileMmo.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzFluxFic.h"
#include "util/errors/CXError.h"

namespace vj::fuzz {

inline bool bFuzzMmoOuvre(CFileMmo& cl, IXStream* pclFlux, IXStream::eACCESS eAcces, IXStream::eCREATE eCreation) {
  cl.SetStream(pclFlux);
  try {
    cl.xOpen(L"fuzz.mmo", L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, eAcces, IXStream::SHARE_AUCUN, eCreation,
             IXStream::FLAG_AUCUN, nullptr, 0);
  } catch (const CXError&) {
    return false;
  }
  return true;
}

// A new memo file's bytes; *poH: the offset of its structure version.
inline std::vector<u8> tabFuzzMmoNouveau(i64* poH) {
  auto* pclFlux = new CFluxFic();
  pclFlux->dwAddRef();
  std::vector<u8> tab;
  {
    CFileMmo cl;
    Verifie(bFuzzMmoOuvre(cl, pclFlux, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::CREATE_CREE));
    *poH = cl.oGetMemoHeaderOffset() - 4;
    tab.assign(pclFlux->pGetAddress(), pclFlux->pGetAddress() + cl.xoGetSize());
    cl.Close();
  }
  pclFlux->dwRelease();
  return tab;
}

}  // namespace vj::fuzz
