// Reads any bytes as a project element file: the typed header, the save
// counter, the version chain, a version header and its directory, then every
// part whole and in each language (exact, negative, with the preferred-
// language fallback), its sizes and positions and its language directory,
// then the sub-elements: names bounded by their field, data read whole
// inside the file, and each opened as an element file of its own. The file is a lent block of exactly the input's size, so a read
// past its end is caught. Refusals are the library's errors, nothing else.
//
// Byte 0 chooses the version to open (low 2 bits) and whether the reader
// supports only the analysis format (bit 2); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <cwchar>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/CMemoryStream.h"
#include "util/strings/CTString.h"

using namespace vj;

namespace {

class CLecteur : public CEltProjetFile {
 public:
  CLecteur(IXStream* piStream, int nVersion, bool bAnalyse) : CEltProjetFile(piStream, kTYPE_TOUS, nVersion) {
    if (bAnalyse) SetVersionSupportee(0x2FFF0);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1 || nTaille - 1 > 0xFFFFFFFFu) return 0;
  std::vector<u8> bloc(pData + 1, pData + nTaille);
  CMemoryStream* pMemoire = new CMemoryStream();
  pMemoire->xAssociate(bloc.empty() ? nullptr : bloc.data(), static_cast<u32>(bloc.size()));
  CLecteur cl(pMemoire, pData[0] & 3, (pData[0] & 4) != 0);
  try {
    cl.xOpen(L"element", CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  } catch (const CXError&) {
    return 0;
  }
  if (cl.nGetNbPartie() == 0) __builtin_trap();  // a directory without parts is refused
  try {
    if (cl.xnNbVersion() < 1) __builtin_trap();
  } catch (const CXError&) {
  }
  const int nParties = static_cast<int>(cl.nGetNbPartie() < 64 ? cl.nGetNbPartie() : 64);
  for (int i = 0; i < nParties; ++i) {
    for (int nLangue : {0, 1, 2, -1}) {
      CSimpleBuffer clPartie;
      int nTrouvee = 0;
      bool bLue = false;
      try {
        cl.xGetPartie(i, &clPartie, nLangue, &nTrouvee, CEltProjetFile::LANGUE_PREFEREE_AUCUNE);
        if (clPartie.nGetSize() > bloc.size()) __builtin_trap();
        bLue = true;
      } catch (const CXError&) {
      }
      // What the directory states lies inside the file, and a part read
      // whole is exactly the size and place the directory gives it.
      const u32 nTaillePartie = cl.dwGetTaillePartie(i, nLangue);
      const i64 oPartie = cl.oGetOffsetPartieMulti(i, nLangue);
      if (bLue && nTaillePartie != 0xFFFFFFFFu) {
        if (nTaillePartie != clPartie.nGetSize()) __builtin_trap();
        if (oPartie < 0 || static_cast<u64>(oPartie) + nTaillePartie > bloc.size()) __builtin_trap();
      }
    }
    try {
      const int m = cl.xnNbLanguePartie(i);
      if (m < 0 || m > 65535) __builtin_trap();
    } catch (const CXError&) {
    }
    CEltProjetFile::stPARTIEMULTILANGUE* pEntrees = nullptr;
    u32 nNombre = 0;
    u32 nOctets = 0;
    if (cl.bGetInfoLanguePartie(i, &pEntrees, &nNombre, &nOctets)) {
      if (nOctets != 6 * nNombre + 6) __builtin_trap();
      delete[] pEntrees;
    }
    (void)cl.bPartieVJL(i);
    // The machine's readers, with the fallback and the negative choices.
    for (int nLangue : {6, 7, 35, -3, 99}) {
      CSimpleBuffer clPartie;
      i64 o = 0;
      u32 n = 0;
      const bool bLue = cl.bGetPartie(i, &clPartie, nLangue, nullptr, CEltProjetFile::LANGUE_PREFEREE_TABLE);
      if (cl._bGetOffsetTailleMulti(i, nLangue, &o, &n, nullptr, CEltProjetFile::LANGUE_PREFEREE_TABLE) && bLue) {
        if (n != clPartie.nGetSize() || o < 0 || static_cast<u64>(o) + n > bloc.size()) __builtin_trap();
      }
    }
  }
  // Sub-elements: a name never longer than its field, data read whole and
  // inside the file.
  const u32 nSousElts = cl.dwGetNbSousElt() < 16 ? cl.dwGetNbSousElt() : 16;
  for (u32 i = 0; i < nSousElts; ++i) {
    CTString clNom;
    if (!cl.bGetNomSousElt(i, &clNom) || std::wcslen(clNom.pszGet()) > 260) __builtin_trap();
    CVJBuffer clDonnees;
    if (cl.bGetSousElt(i, &clDonnees)) {
      const i64 o = cl._oGetOffsetSousElt(i);
      if (o < 0 || static_cast<u64>(o) + clDonnees.dwGetSize() > bloc.size()) __builtin_trap();
    }
    CEltProjetFile* pclInterne = nullptr;
    if (cl.bGetSousEltProjetFile(i, &pclInterne) && pclInterne != nullptr) {
      CSimpleBuffer clPartie;
      (void)pclInterne->bGetPartie(0, &clPartie, 1, nullptr, CEltProjetFile::LANGUE_PREFEREE_TABLE);
      delete pclInterne;
    }
  }
  (void)cl.nType2Partie(3);
  try {
    (void)CVJFile::xdwIdFichierInconnu(pMemoire, nullptr);
  } catch (const CXError&) {
  }
  cl.Close();
  return 0;
}
