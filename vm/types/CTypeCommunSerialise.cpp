// The writer and the readers of serialised type elements (layout in
// TypeElement.h).
#include <algorithm>

#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CTString.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/IGestType.h"
#include "vm/types/LectureSection.h"
#include "vm/types/TypeElement.h"

namespace vj {

using namespace typeelement;

namespace {

constexpr unsigned int kCODE_PAGE_ANCIEN = 1252;

void EcritMot(CVJBuffer& buffer, u16 w) { buffer << w; }
void EcritNombre(CVJBuffer& buffer, u32 n) { buffer << n; }
void EcritChaine(CVJBuffer& buffer, const wchar_t* psz) {
  buffer.SaveString(psz != nullptr ? psz : L"", CVJBuffer::MTS_UTF8_MARQUE, static_cast<int>(kCODE_PAGE_ANCIEN));
}

// Reads that refuse input cut short (nothing read, false).
bool bLitMot(CVJBuffer& buffer, u16& w) { return buffer.Get(&w, sizeof w); }
bool bLitNombre(CVJBuffer& buffer, u32& n) { return buffer.Get(&n, sizeof n); }
bool bLitChaine(CVJBuffer& buffer, CTString& cl) {
  return buffer.bReadString(cl, CVJBuffer::MTS_LECTURE, kCODE_PAGE_ANCIEN);
}

}  // namespace

// ---- Writer -------------------------------------------------------------------------

void CTypeCommun::SerialiseTypeElement(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                                       const CBaseTypeStructure* pclStructureEcrite) const {
  const u16 w = m_wType;
  const u32 x = dwGetExtra();
  switch (w) {
    case 13: case 21: case 22: case 23:
      EcritMot(buffer, w);
      EcritNombre(buffer, x);
      return;
    case 16: case 19: case 28:
      if (x == 0) {
        EcritMot(buffer, w);
      } else {
        EcritMot(buffer, w == 16 ? kMOT_CHAINEW_FIXE : w == 19 ? kMOT_CHAINEA_FIXE : kMOT_BIN_FIXE);
        EcritNombre(buffer, x);
      }
      return;
    case 0x1024:
      if (pclGetTypeStructure() != nullptr && pclGetTypeStructure() == pclStructureEcrite) {
        EcritMot(buffer, kMOT_STRUCTURE_LUE);
        return;
      }
      [[fallthrough]];
    case 34: case 36: case 62: case 113: case 0x1022: {
      // A complex type without its description is written as the placeholder
      // word: an element always begins with a word.
      const CBaseTypeStructure* pcl = pclGetTypeStructure();
      if (pcl == nullptr) {
        EcritMot(buffer, kMOT_SANS_DESCRIPTION);
      } else if (!pcl->vbTypeEtendu(w, nOptions)) {
        EcritMot(buffer, w);
        pcl->vSave(buffer, nOptions, piGestType);
      } else {
        EcritMot(buffer, kMOT_ETENDU);
        const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&buffer);
        EcritMot(buffer, w);
        pcl->vSaveEtendu(w, buffer, nOptions, piGestType);
        CVJBufferMark::s_WriteEndMark(&buffer, nDebut);
      }
      return;
    }
    case 35:
      if (const CBaseTypeStructure* pcl = pclGetTypeStructure()) {
        EcritMot(buffer, w);
        pcl->vSave(buffer, nOptions, piGestType);
      } else {
        EcritMot(buffer, kMOT_SANS_DESCRIPTION);
      }
      return;
    case 37: case 0x1025: {
      EcritMot(buffer, w);
      const CBaseTypeStructure* pcl = pclGetTypeStructure();
      EcritChaine(buffer, pcl != nullptr && piGestType != nullptr ? piGestType->vpszGetNomComplet(pcl) : L"");
      return;
    }
    case 111: case 0x106F:
      if (const auto* pcl = static_cast<const CKLCommunClass*>(pclGetTypeStructure())) {
        EcritMot(buffer, w);
        EcritChaine(buffer, pcl->vpszGetTypeIDComplet());
      } else {
        EcritMot(buffer, kMOT_SANS_DESCRIPTION);
      }
      return;
    case 72: case 0x1048: case 137: case 0x1089: {
      EcritMot(buffer, w);
      const auto* pcl = static_cast<const CBaseTypeStructure*>(pGetExtra());
      EcritChaine(buffer, pcl != nullptr && piGestType != nullptr ? piGestType->vpszGetNomCompletNET(pcl) : L"");
      return;
    }
    case 61: {
      EcritMot(buffer, w);
      const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&buffer);
      EcritNombre(buffer, kCONTENU_PROCEDURE);
      CVJBufferMark::s_WriteEndMark(&buffer, nDebut);
      return;
    }
    case 135: case 136: {
      EcritMot(buffer, w);
      const auto* pcl = static_cast<const CEnumerationCombinaisonExec*>(pGetExtra());
      if ((nOptions & kOPT_DUMP) != 0 && piGestType != nullptr) {
        piGestType->vSauveTypeDump(pcl, buffer);
      } else {
        const i32 n = pcl != nullptr && piGestType != nullptr ? piGestType->vnGetNumeroType(pcl) : kNUMERO_AUCUN;
        EcritNombre(buffer, static_cast<u32>(n));
      }
      return;
    }
    case 133:
      // Nothing of it can be read back: the placeholder keeps the stream.
      EcritMot(buffer, kMOT_SANS_DESCRIPTION);
      return;
    default:
      EcritMot(buffer, w);
      return;
  }
}

void CTypeCommun::SerialiseDescriptionType(CVJBufferMark& buffer, unsigned int nOptions,
                                           IGestType* piGestType) const {
  EcritMot(buffer, m_wType);
  if (nGetTypeBase() == 36) {
    if (const CBaseTypeStructure* pcl = pclGetTypeStructure()) pcl->vSave(buffer, nOptions, piGestType);
  }
}

// ---- Reader ------------------------------------------------------------------------------

namespace {

// The extended form, after its word 87: section { W2, description }.
bool bLitEtendu(CTypeCommun& cl, CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) {
  u32 nFin = 0;
  u32 nLongueur = 0;
  if (!bOuvreSection(buffer, kTAILLE_MOT_TYPE, nFin, nLongueur)) return false;
  u16 w2 = 0;
  bLitMot(buffer, w2);
  cl.SetType(w2);
  CBaseTypeStructure* pcl = nullptr;
  bool bOk = false;
  switch (w2) {
    case 36: case 0x1024:
      pcl = piGestType != nullptr ? piGestType->vpclGetKLStructure(w2, buffer, nOptions, nLongueur) : nullptr;
      bOk = pcl != nullptr;
      break;
    case 113:
      pcl = CBaseTypeStructure::ms_pfnGetConteneur != nullptr
                ? CBaseTypeStructure::ms_pfnGetConteneur(buffer, nOptions, piGestType)
                : nullptr;
      bOk = pcl != nullptr;
      break;
    case 0x1022:
      pcl = piGestType != nullptr ? piGestType->vpclCreeTableau(1) : nullptr;
      if (pcl != nullptr) {
        cl.SetTypeStructure(pcl);  // held from now on, also when the load fails
        bOk = pcl->vbLoadEtendu(w2, buffer, nOptions, piGestType, nLongueur - kENTETE_ETENDU);
        pcl = nullptr;
      }
      break;
    default:
      break;
  }
  if (pcl != nullptr) cl.SetTypeStructure(pcl);
  // A description that read past the section (its own section reaching
  // beyond this one) is damage.
  const bool bDedans = bFermeSection(buffer, nFin);
  return bOk && bDedans;
}

// A description created by the type manager, linked, then loaded.
bool bChargeDescription(CTypeCommun& cl, CBaseTypeStructure* pcl, CVJBufferMark& buffer, unsigned int nOptions,
                        IGestType* piGestType) {
  if (pcl == nullptr) return false;
  cl.SetTypeStructure(pcl);
  return pcl->vbLoad(buffer, nOptions, piGestType);
}

// The .NET and WinRT words, with or without a name by the options.
bool bLitNET(CTypeCommun& cl, u16 w, CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) {
  const bool bNet = w == 72 || w == 0x1048;
  if ((nOptions & kOPT_NET) == 0) {
    if (bNet && (nOptions & kOPT_NET_SANS_NOM) != 0) return true;
    return buffer.bSeekString(CVJBuffer::MTS_LECTURE);
  }
  if (w == 0x1048 && (nOptions & kOPT_NET_SANS_NOM) != 0) return true;
  CTString clNom;
  if (!bLitChaine(buffer, clNom) || piGestType == nullptr) return false;
  if (CBaseTypeStructure* pcl = piGestType->vpclGetNETClass(clNom.pszGet())) {
    // The descriptor never owns the description of these words: it is the
    // type manager's, and no reference is taken that nothing would drop.
    cl.SetExtraPointeur(pcl);
    return true;
  }
  return piGestType->vbTypeInconnu(bNet ? u16{72} : u16{137}, clNom.pszGet());
}

// The nesting of elements being read from one buffer: a description's
// element type is read inside the description (an array of arrays, a
// structure of structures...), and the bytes alone would nest as deep as
// they are long. Past the bound the element is refused. A reading from
// another buffer (a class loaded by name while its user is read) counts
// on its own, and gives the count back when it ends.
class CProfondeurLecture {
 public:
  explicit CProfondeurLecture(const CVJBufferMark& buffer) : m_stAvant(ms_st) {
    if (ms_st.pBuffer != &buffer) ms_st = {&buffer, 0};
    ++ms_st.nProfondeur;
  }
  ~CProfondeurLecture() { ms_st = m_stAvant; }
  CProfondeurLecture(const CProfondeurLecture&) = delete;
  CProfondeurLecture& operator=(const CProfondeurLecture&) = delete;
  bool bTropProfond() const { return ms_st.nProfondeur > kPROFONDEUR_MAX; }

 private:
  struct STEtat {
    const CVJBufferMark* pBuffer = nullptr;
    int nProfondeur = 0;
  };
  static thread_local STEtat ms_st;
  const STEtat m_stAvant;
};

thread_local CProfondeurLecture::STEtat CProfondeurLecture::ms_st;

}  // namespace

bool CTypeCommun::bDeserialiseTypeElement(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                                          CBaseTypeStructure* pclStructureLue) {
  Init();
  const CProfondeurLecture clProfondeur(buffer);
  if (clProfondeur.bTropProfond()) return false;
  u16 w = 0;
  if (!bLitMot(buffer, w)) return false;
  m_wType = w;
  if (w == kMOT_ETENDU) return bLitEtendu(*this, buffer, nOptions, piGestType);

  const bool bElargit = (nOptions & kOPT_ELARGIT) != 0;
  const bool bRetrecit = (nOptions & kOPT_RETRECIT) != 0;
  const bool bUnicodePlateforme = (nOptions & kOPT_PLATEFORME_UNICODE) != 0 && piGestType != nullptr &&
                                  (piGestType->veForcePlateforme() == 1 || piGestType->veForcePlateforme() == 3);
  u32 n = 0;
  switch (w) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 16: case 18: case 26: case 27: case 28: case 31: case 32: case 50: case 53: case 54: case 55:
    case 65: case 70: case 81: case 110: case 138: case 139: case 150: case 151: case 0x1020: case 0x4025:
      return true;
    case 13: case 21: case 22: case 23:
      if (!bLitNombre(buffer, n)) return false;
      m_nExtra = n;
      return true;
    case kMOT_BIN_FIXE:
      m_wType = 28;
      if (!bLitNombre(buffer, n)) return false;
      m_nExtra = n;
      return true;
    case kMOT_CHAINEA_FIXE:
      m_wType = (bUnicodePlateforme || bElargit) ? 16 : 19;
      if (!bLitNombre(buffer, n)) return false;
      m_nExtra = n;
      return true;
    case kMOT_CHAINEW_FIXE:
      m_wType = 16;
      if (!bLitNombre(buffer, n)) return false;
      m_nExtra = n;
      return true;
    case 17:
      if (bElargit) m_wType = 81;
      return true;
    case 19:
      if (bUnicodePlateforme || bElargit) m_wType = 16;
      return true;
    case 20:
      if (bRetrecit) m_wType = 134;
      return true;
    case 24:
      if (bRetrecit) m_wType = 128;
      return true;
    case 25:
      if (bRetrecit) m_wType = 129;
      return true;
    case 128:
      if (bElargit) m_wType = 24;
      return true;
    case 129:
      if (bElargit) m_wType = 25;
      return true;
    case 134:
      if (bElargit) m_wType = 20;
      return true;
    case 34: case 0x1022:
      return piGestType != nullptr &&
             bChargeDescription(*this, piGestType->vpclCreeTableau((w & kFLAG_DYNAMIQUE) != 0 ? 1 : 0), buffer,
                                nOptions, piGestType);
    case 35: case 36: case 0x1024: {
      if (piGestType == nullptr) return false;
      if ((nOptions & kOPT_DEBOGAGE) != 0) {
        CBaseTypeStructure* pcl = piGestType->vpclGetTypeDebogage(w, buffer, nOptions);
        if (pcl == nullptr) return false;
        SetTypeStructure(pcl);
        return true;
      }
      return bChargeDescription(*this, piGestType->vpclCreeStructure(), buffer, nOptions, piGestType);
    }
    case kMOT_STRUCTURE_LUE:
      m_wType = 0x1024;
      if (pclStructureLue == nullptr) return false;
      SetTypeStructureSansReference(pclStructureLue);
      return true;
    case 37: case 0x1025: {
      CTString clNom;
      if (!bLitChaine(buffer, clNom) || piGestType == nullptr) return false;
      CKLCommunClass* pcl = piGestType->vpclGetKLClass(clNom.pszGet());
      if (pcl == nullptr) return false;
      SetTypeStructure(pcl);
      return true;
    }
    case 111: case 0x106F: {
      CTString clIdentifiant;
      if (!bLitChaine(buffer, clIdentifiant) || piGestType == nullptr) return false;
      const CTypeCommun* pcl = piGestType->vpclGetTypeParIDComplet(clIdentifiant.pszGet());
      if (pcl == nullptr || pcl->wGetTypeMasque() != 111) return false;
      SetTypeStructure(pcl->pclGetTypeStructure());
      return true;
    }
    case 62:
      return piGestType != nullptr &&
             bChargeDescription(*this, piGestType->vpclCreeAssociatif(), buffer, nOptions, piGestType);
    case 61: {
      u32 nFin = 0;
      u32 nLongueur = 0;
      if (!bOuvreSection(buffer, kTAILLE_NOMBRE, nFin, nLongueur)) return false;
      CVJBufferMark::s_ReadEndMark(&buffer, nFin);
      return true;
    }
    case 72: case 0x1048: case 137: case 0x1089:
      return bLitNET(*this, w, buffer, nOptions, piGestType);
    case 135: case 136: {
      if (piGestType == nullptr) return false;
      CEnumerationCombinaisonExec* pcl = nullptr;
      if ((nOptions & kOPT_DUMP) != 0) {
        pcl = piGestType->vpclGetTypeDump(w, buffer);
      } else {
        if (!bLitNombre(buffer, n)) return false;
        if (static_cast<i32>(n) == kNUMERO_AUCUN) return true;
        pcl = piGestType->vpclGetType(static_cast<int>(n));
      }
      SetExtraPointeur(pcl);
      return pcl != nullptr;
    }
    case kMOT_DEBOGAGE:
      if ((nOptions & kOPT_DEBOGAGE) != 0) return true;
      [[fallthrough]];
    default:
      return piGestType != nullptr && piGestType->vbTypeInconnu(w, nullptr);
  }
}

// ---- Result form -------------------------------------------------------------------------

bool CTypeMultiple::bDeserialiseUnique(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                                       CBaseTypeStructure* pclStructureLue) {
  Prepare(1);
  return m_clTete.bDeserialiseTypeElement(buffer, nOptions, piGestType, pclStructureLue);
}

bool CTypeMultiple::bDeserialiseMultiple(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                                         CBaseTypeStructure* pclStructureLue) {
  Prepare(1);
  u32 nFin = 0;
  u32 nLongueur = 0;
  if (!bOuvreSection(buffer, kTAILLE_NOMBRE + kTAILLE_MOT_TYPE, nFin, nLongueur)) return false;
  const auto Fin = [&](bool b) {
    CVJBufferMark::s_ReadEndMark(&buffer, nFin);
    return b;
  };
  u32 nVersion = 0;
  bLitNombre(buffer, nVersion);
  if (!m_clTete.bDeserialiseTypeElement(buffer, nOptions, piGestType, pclStructureLue)) return Fin(false);
  if (m_clTete.wGetTypeMasque() != kTYPE_MULTI) return Fin(true);
  u32 nBrut = 0;
  if (buffer.dwGetOffset() + kTAILLE_NOMBRE > nFin || !bLitNombre(buffer, nBrut)) return Fin(false);
  const i32 n = static_cast<i32>(nBrut);
  if (n < 1) return Fin(true);
  // Every element needs at least its word inside the section.
  const u64 nReste = nFin > buffer.dwGetOffset() ? nFin - buffer.dwGetOffset() : 0;
  if (static_cast<u64>(n) > nReste / kTAILLE_MOT_TYPE) return Fin(false);
  if (n == 1) {
    // A list of one is that single type.
    Prepare(1);
    return Fin(m_clTete.bDeserialiseTypeElement(buffer, nOptions, piGestType, pclStructureLue));
  }
  Prepare(n);
  for (int i = 0; i < n; ++i) {
    if (!m_ptabListe[i].bDeserialiseTypeElement(buffer, nOptions, piGestType, pclStructureLue)) return Fin(false);
  }
  return Fin(true);
}

void CTypeMultiple::SerialiseMultiple(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                                      const CBaseTypeStructure* pclStructureEcrite) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&buffer);
  buffer << kVERSION_MULTIPLE;
  m_clTete.SerialiseTypeElement(buffer, nOptions, piGestType, pclStructureEcrite);
  if (m_clTete.wGetTypeMasque() == kTYPE_MULTI) {
    // A 139 without its list (several results, count not fixed) writes 0.
    const int n = m_ptabListe != nullptr ? nGetNbElement() : 0;
    buffer << static_cast<i32>(n);
    for (int i = 0; i < n; ++i) m_ptabListe[i].SerialiseTypeElement(buffer, nOptions, piGestType, pclStructureEcrite);
  }
  CVJBufferMark::s_WriteEndMark(&buffer, nDebut);
}

}  // namespace vj
