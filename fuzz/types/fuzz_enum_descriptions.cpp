// Reads any bytes as the stored descriptions of enumerations and
// combinations, and as the written form of an external type the way the
// external type manager's loader reads it (the section, the kind, the name,
// then the type's own reader). Properties:
// - a reader never leaves the cursor past the buffer's end;
// - what a reader accepts, written again, reads back, and from the second
//   writing on the bytes stay the same (the first may normalise a dynamic
//   value of one text kind into another);
// - the values or options built from an accepted description are coherent:
//   direct elements at their own index, aliases and composite options after
//   them, an alias's index among the direct ones;
// - the hash of a section that is whole is computed, and an external type
//   read from it answers to that hash once it has written itself;
// - everything made is released (the sanitizer's leak check).
//
// Byte 0: low 2 bits the reader (0 enumeration, 1 combination, 2 external
// type). The rest is the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeEnumerations.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/types/CTypeExterne.h"
#include "vm/types/LectureSection.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;
using fuzz::Verifie;

namespace {


std::vector<u8> Octets(const CVJBufferMark& b) { return std::vector<u8>(b.pGetBuffer(), b.pGetBuffer() + b.dwGetSize()); }

void VerifieTable(CEnumerationExecCommun& cl) {
  const int nDirect = cl.nGetNbElementDirect();
  Verifie(nDirect <= cl.nGetNbValeur());
  for (int i = 0; i < cl.nGetNbValeur(); ++i) {
    const CValeurEnumerationExec* p = cl.pclGetValeurTable(i);
    Verifie(i < nDirect ? p->nGetIndice() == i : p->nGetIndice() >= 0 && p->nGetIndice() < nDirect);
  }
}

void VerifieTable(CCombinaisonExecCommun& cl) {
  const int nDirect = cl.nGetNbElementDirect();
  Verifie(nDirect <= cl.nGetNbOption());
  for (int i = 0; i < cl.nGetNbOption(); ++i) {
    Verifie(cl.pclGetOptionTable(i)->nGetIndice() == (i < nDirect ? i : -1));
  }
}

// Reads the description with a new external type, checks the round trip and
// the table built (when it builds).
template <class T>
void Description(CVJBufferMark& b) {
  auto* pcl = new T(L"Type");
  pcl->vAddRef();
  const bool bLu = pcl->bDeserialiseDescription(b);
  Verifie(b.dwGetOffset() <= b.dwGetSize());
  if (bLu) {
    CVJBufferMark b1, b2, b3;
    pcl->SerialiseDescription(b1);
    b1.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    auto* pcl2 = new T(L"Type");
    pcl2->vAddRef();
    Verifie(pcl2->bDeserialiseDescription(b1));
    pcl2->SerialiseDescription(b2);
    b2.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    auto* pcl3 = new T(L"Type");
    pcl3->vAddRef();
    Verifie(pcl3->bDeserialiseDescription(b2));
    pcl3->SerialiseDescription(b3);
    Verifie(Octets(b2) == Octets(b3));
    pcl3->vRelease();
    pcl2->vRelease();
  }
  if constexpr (std::is_same_v<T, CEnumerationExterne>) {
    if (bLu && pcl->bConstruitValeurReelle()) VerifieTable(*pcl);
  } else {
    if (bLu && pcl->bConstruitOptionReelle()) VerifieTable(*pcl);
  }
  pcl->vRelease();
}

// The manager's reading of one external type.
void TypeExterne(CVJBufferMark& b) {
  CHash256 stHash;
  const bool bHash = CTypeExterne::s_bCalculeHash(b, 0, stHash);
  u32 nFin = 0;
  if (!bOuvreSection(b, nFin)) {
    Verifie(b.dwGetOffset() <= b.dwGetSize());
    return;
  }
  Verifie(bHash);
  u32 nGenre = 0;
  CTString clNom;
  if (!b.Get(&nGenre, sizeof nGenre) || !b.bReadString(clNom, CVJBuffer::MTS_LECTURE, 1252) ||
      (nGenre != CBaseTypeUtilisateur::TYPE_ENUMERATION && nGenre != CBaseTypeUtilisateur::TYPE_COMBINAISON)) {
    bFermeSection(b, nFin);
    return;
  }
  CTypeExterne* pcl = nullptr;
  if (nGenre == CBaseTypeUtilisateur::TYPE_ENUMERATION) {
    pcl = new CEnumerationExterne(clNom.pszGet());
  } else {
    pcl = new CCombinaisonExterne(clNom.pszGet());
  }
  pcl->vAddRef();
  pcl->SetHash(stHash);
  const bool bLu = pcl->vDeserialiseTypeExterne(b);
  bFermeSection(b, nFin);
  Verifie(b.dwGetOffset() <= b.dwGetSize());
  Verifie(pcl->vbCorrespond(stHash, L"", CBaseTypeUtilisateur::TYPE_ENUMERATION));
  if (bLu) {
    if (auto* pclE = dynamic_cast<CEnumerationExterne*>(pcl)) VerifieTable(*pclE);
    if (auto* pclC = dynamic_cast<CCombinaisonExterne*>(pcl)) VerifieTable(*pclC);
    // Written again, the type reads back.
    CVJBufferMark bEcrit;
    pcl->vSerialiseTypeExterne(bEcrit);
    CHash256 stEcrit;
    Verifie(CTypeExterne::s_bCalculeHash(bEcrit, 0, stEcrit));
  }
  pcl->vRelease();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  CVJBufferMark b;
  b.SetAll(pData + 1, static_cast<unsigned long>(nTaille - 1));
  b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  switch (pData[0] & 3) {
    case 0:
      Description<CEnumerationExterne>(b);
      break;
    case 1:
      Description<CCombinaisonExterne>(b);
      break;
    default:
      TypeExterne(b);
      break;
  }
  return 0;
}
