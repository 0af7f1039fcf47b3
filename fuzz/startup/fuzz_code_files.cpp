// Element code files and class description files: the input, after a typed
// header of the right type, is the file's content (written to a temporary
// file, as the readers read files).
// Properties:
// - the readers never read outside the file and never give a negative or
//   oversized block;
// - a code block is exactly the bytes after the header;
// - a refused class description fills the error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/files/CVJFile.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::vector<std::uint8_t> Entete(std::uint32_t nType) {
  std::vector<std::uint8_t> v = {'T', 'L', 'M', 0, 20, 0, 0, 0};
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(nType >> (8 * i)));
  const std::uint8_t abyFin[8] = {0, 0, CVJFile::kVERSION_MAJEURE, 0, 0, 0, 0, 0};
  v.insert(v.end(), abyFin, abyFin + 8);
  return v;
}

std::string gsChemin;
std::wstring gwChemin;

void Ecrit(const std::vector<std::uint8_t>& v) {
  FILE* f = std::fopen(gsChemin.c_str(), "wb");
  Verifie(f != nullptr);
  if (!v.empty()) std::fwrite(v.data(), 1, v.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (gsChemin.empty()) {
    // In a folder of its own: /tmp is shared with every process running at
    // once, and a process number names another process's file elsewhere.
    gsChemin = fuzz::sDossierTemporaire("fuzz_code_files") + "/code";
    gwChemin.assign(gsChemin.begin(), gsChemin.end());
  }
  std::vector<std::uint8_t> v = Entete(CMainVM::kTYPE_FICHIER_CODE);
  v.insert(v.end(), pData, pData + nTaille);
  Ecrit(v);
  CSimpleBuffer cl;
  if (CMainVM::s_bChargeBlocCodeFichier(gwChemin.c_str(), &cl)) {
    Verifie(cl.nGetSize() == nTaille);
    Verifie(nTaille == 0 || std::memcmp(cl.pGetData(), pData, nTaille) == 0);
  }
  v = Entete(CMainVM::kTYPE_FICHIER_DESCRIPTION_CLASSE);
  v.insert(v.end(), pData, pData + nTaille);
  Ecrit(v);
  _CXErrorModule0 clErreur;
  if (CMainVM::s_bChargeDescriptionClasse(gwChemin.c_str(), &cl, &clErreur)) {
    Verifie(cl.nGetSize() <= nTaille + (1u << 20));
  } else {
    Verifie(clErreur.nGetUserErrorCode() != 0 || clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE);
  }
  std::remove(gsChemin.c_str());
  return 0;
}
