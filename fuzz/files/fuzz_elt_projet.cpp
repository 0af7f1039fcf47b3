// Reads any bytes as a project element file: the typed header, the save
// counter, the version chain, a version header and its directory, then every
// part whole and in each language, its sizes and positions and its language
// directory. The file is a lent block of exactly the input's size, so a read
// past its end is caught. Refusals are the library's errors, nothing else.
//
// Byte 0 chooses the version to open (low 2 bits) and whether the reader
// supports only the analysis format (bit 2); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/CMemoryStream.h"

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
  }
  (void)cl.nType2Partie(3);
  try {
    (void)CVJFile::xdwIdFichierInconnu(pMemoire, nullptr);
  } catch (const CXError&) {
  }
  cl.Close();
  return 0;
}
