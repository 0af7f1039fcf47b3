// The binary reader: the container check, the class descriptions, the
// instance records (each found by its number), member binding by name,
// skipping and conversion. Every read is bounded by the data block.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "include/IDecimal.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "util/strings/StringCompare.h"
#include "util/values/CDecimal.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

namespace fb = formatbin;

namespace {

u32 nLitU32(const unsigned char* p) {
  u32 n;
  std::memcpy(&n, p, 4);
  return n;
}

// A stream value decoded into the raw form the conversion routine takes.
struct STValeurBrute {
  alignas(16) unsigned char aby[64] = {};
  u16 wType = 0;
  CXYString<wchar_t> clTexte;
  CXYString<char> clTexteA;
  CKLBIN clOctets;
  CDecimal clDecimal{38, 0};
  IDecimal* piDecimal = nullptr;
  const void* p = nullptr;  // the raw value
};

// Stores a shared block (string or bytes) into memory holding one: the
// memory takes one holder, what it held loses one.
void RangeBloc(unsigned char* pby, void* pBloc) {
  void* pAncien = CMemoireKL::s_pLitPointeur(pby);
  strblock::Partage(pBloc);
  CMemoireKL::s_EcritPointeur(pby, pBloc);
  strblock::Libere(pAncien);
}

}  // namespace

// ---- Bounded reads ------------------------------------------------------------------------------------------

bool CSerialiseBIN::__bLit(u64& nPosition, void* p, u64 n) const {
  if (nPosition > m_nTailleDonnees || n > m_nTailleDonnees - nPosition) return false;
  if (n != 0) std::memcpy(p, m_pbyDonnees + nPosition, static_cast<std::size_t>(n));
  nPosition += n;
  return true;
}

bool CSerialiseBIN::__bVerifieMarque(u64& nPosition, u32 nMarque) const {
  u32 n = 0;
  return __bLitU32(nPosition, n) && n == nMarque;
}

// ---- Loading ------------------------------------------------------------------------------------------------

bool CSerialiseBIN::vbRenseigne(CGeneriqueObjet* pclSource, CVM* pclVM, CXError* pclErreur) {
  if (pclSource == nullptr) return false;
  const unsigned char* pby = nullptr;
  unsigned long n = 0;
  if (!pclSource->vbRecupereBIN(&pby, &n, pclVM, pclErreur)) return false;
  return bRenseigne(pby, n, pclErreur);
}

bool CSerialiseBIN::bRenseigne(const unsigned char* pby, unsigned long nTaille, CXError* pclErreur) {
  const auto Invalide = [pclErreur] {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_INVALIDE);
    return false;
  };
  m_pbyDonnees = nullptr;
  m_nTailleDonnees = 0;
  m_nCurseur = 0;
  m_bLocalise = false;
  if (pby == nullptr || nTaille < fb::kTAILLE_ENTETE || std::memcmp(pby, fb::kSIGNATURE, 4) != 0) return Invalide();
  const u32 nVersion = nLitU32(pby + fb::kOFFSET_VERSION);
  const u32 nVersion2 = nLitU32(pby + fb::kOFFSET_VERSION2);
  if (nVersion == 0 || nVersion2 >= fb::kVERSION2_LIMITE) return Invalide();
  const u64 nClasses = nLitU32(pby + fb::kOFFSET_TAILLE_CLASSES);
  const u64 nDonnees = nLitU32(pby + fb::kOFFSET_TAILLE_DONNEES);
  // Added in 64 bits: the parts must add up to the length exactly.
  if (fb::kTAILLE_ENTETE + nClasses + nDonnees != static_cast<u64>(nTaille)) return Invalide();
  m_nVersion = nVersion;
  if (!__bDeserialiseDescriptionClasse(pby + fb::kTAILLE_ENTETE, static_cast<u32>(nClasses))) return Invalide();
  m_pbyDonnees = pby + fb::kTAILLE_ENTETE + nClasses;
  m_nTailleDonnees = nDonnees;
  return true;
}

bool CSerialiseBIN::__bDeserialiseDescriptionClasse(const unsigned char* pby, u32 nTaille) {
  if (nTaille == 0) return true;
  CVJBuffer cl;
  cl.SetAll(pby, nTaille);
  cl.SetModeDeserialTString(CVJBuffer::MTS_LECTURE);
  // A u32 / a section's end inside the block.
  const auto bLitU32 = [&cl](u32& n) { return cl.Get(&n, 4); };
  const auto bSection = [&cl](u64& nFin) {
    u32 n = 0;
    if (!cl.Get(&n, 4) || n > cl.dwGetReste()) return false;
    nFin = cl.dwGetOffset() + n;
    return true;
  };
  const auto bNom = [&cl](CTString& s, u64 nFin) {
    return cl.dwGetOffset() < nFin && cl.bReadString(s, CVJBuffer::MTS_LECTURE, 1252) && cl.dwGetOffset() <= nFin;
  };
  u32 nNombre = 0;
  if (!bLitU32(nNombre) || nNombre > cl.dwGetReste() / 4) return false;
  // A damaged block loads no description at all.
  std::vector<std::unique_ptr<CSerialiseClasse>> tabClasses;
  for (u32 i = 0; i < nNombre; ++i) {
    u64 nFin = 0;
    if (!bSection(nFin)) return false;
    auto pclClasse = std::make_unique<CSerialiseClasse>();
    u32 nNumero = 0;
    CTString clNom;
    if (!bLitU32(nNumero) || !bNom(clNom, nFin)) return false;
    pclClasse->SetNumero(nNumero);
    pclClasse->SetNomComplet(clNom.pszGet());
    // Each list: a count that the section can hold, then one section per
    // element (the rest of an element's section is ignored).
    const auto bListe = [&](auto& tabFlux, bool bType) {
      u32 n = 0;
      // The count must lie inside the section, each element's length too.
      if (!bLitU32(n) || cl.dwGetOffset() > nFin || n > (nFin - cl.dwGetOffset()) / 4) return false;
      tabFlux.SetNombre(static_cast<int>(n));
      for (u32 j = 0; j < n; ++j) {
        u64 nFinElement = 0;
        if (!bSection(nFinElement) || nFinElement > nFin) return false;
        auto& clElement = tabFlux[static_cast<int>(j)];
        if (nFinElement > cl.dwGetOffset() && !bNom(clElement.clNom, nFinElement)) return false;
        if constexpr (requires { clElement.clType; }) {
          if (bType) {
            u16 w = 0;
            if (nFinElement - cl.dwGetOffset() < 2 || !cl.Get(&w, 2)) return false;
            clElement.clType = CTypeCommun(fb::wTypeDescriptionLu(w));
          }
        }
        cl.Seek(static_cast<long>(nFinElement), CVJBuffer::BUFFER_SEEK_DEBUT);
      }
      return true;
    };
    if (!bListe(pclClasse->m_clMembres.tabFlux, true)) return false;
    if (m_nVersion >= fb::kVERSION_BASES && !bListe(pclClasse->m_clBases.tabFlux, false)) return false;
    if (m_nVersion >= fb::kVERSION_PROPRIETES) {
      if (!bListe(pclClasse->m_clProprietes.tabFlux, true) || !bListe(pclClasse->m_clAccesseurs.tabFlux, false)) {
        return false;
      }
    }
    if (m_nVersion >= fb::kVERSION_NOM_COMPLET) {
      CTString clComplet;
      if (!bNom(clComplet, nFin)) return false;
      pclClasse->SetNomComplet(clComplet.pszGet());
    }
    tabClasses.push_back(std::move(pclClasse));
    cl.Seek(static_cast<long>(nFin), CVJBuffer::BUFFER_SEEK_DEBUT);
  }
  for (auto& pcl : tabClasses) _AjouteClasse(std::move(pcl));
  return true;
}

// ---- Skipping -----------------------------------------------------------------------------------------------

bool CSerialiseBIN::__bDecaleBloc(u64& nPosition, u32 nDebut, u32 nFin) const {
  u32 n = 0;
  if (!__bVerifieMarque(nPosition, nDebut) || !__bLitU32(nPosition, n)) return false;
  if (n > m_nTailleDonnees - nPosition) return false;
  nPosition += n;
  return __bVerifieMarque(nPosition, nFin);
}

bool CSerialiseBIN::__bDecale(u64& nPosition, const CTypeCommun& clType) const {
  const u16 w = clType.wGetTypeMasque();
  const auto Avance = [&](u64 n) {
    if (nPosition > m_nTailleDonnees || n > m_nTailleDonnees - nPosition) return false;
    nPosition += n;
    return true;
  };
  switch (w) {
    case CTypeCommun::kTYPE_TABLEAU_DYN: return __bDecaleBloc(nPosition, fb::kTAB1, fb::kTAB2);
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR: return Avance(4);
    default:
      break;
  }
  switch (w & 0xFF) {
    case 1: case 2: case 6: return Avance(1);
    case 3: case 7: return Avance(2);
    case 4: case 8: case 11: case 36: case 37: return Avance(4);
    case 5: case 9: case 12: case 14: case 26: case 27: case 150: return Avance(8);
    case 10: case 25: case 129: return Avance(10);
    case 24: case 128: return Avance(9);
    case 151: return Avance(16);
    case 13: {
      u8 nPrecision = 0;
      u64 n = nPosition;
      if (!__bLit(n, &nPrecision, 1)) return false;
      if (nPrecision > fb::kPRECISION_MAX) return false;
      return Avance(nPrecision == 0 ? 2 + fb::kTAILLE_DECIMAL_PSB : 2u + IDecimal::mg_PToN[nPrecision]);
    }
    case 16: case 17: case 19: case 21: case 22: case 23: case 81: {
      u32 nMarqueur = 0, n = 0;
      if (!__bLitU32(nPosition, nMarqueur) || !__bLitU32(nPosition, n)) return false;
      return Avance((nMarqueur & fb::kMARQUEUR_UNICODE) != 0 ? 2 * static_cast<u64>(n) : n);
    }
    case 28: case 30: case 135: case 136: {
      u32 n = 0;
      return __bLitU32(nPosition, n) && Avance(n);
    }
    case 31: return __bDecaleBloc(nPosition, fb::kVAR1, fb::kVAR2);
    case 34: case 112: return __bDecaleBloc(nPosition, fb::kTAB1, fb::kTAB2);
    case 62: return __bDecaleBloc(nPosition, fb::kASS1, fb::kASS2);
    case 113: return __bDecaleBloc(nPosition, fb::kC001, fb::kC002);
    case 111: case 133: {
      // 0x106F too: a reference, or the object's own block after 0xFFFFFFFE.
      u32 n = 0;
      if (!__bLitU32(nPosition, n)) return false;
      if (n != fb::kREFERENCE_SPECIFIQUE) return true;
      u32 nLongueur = 0;
      return __bVerifieMarque(nPosition, fb::kD102) && __bLitU32(nPosition, nLongueur) && Avance(nLongueur);
    }
    default:
      if (m_nVersion < fb::kVERSION_BLOC_INCONNU) return true;
      {
        u32 n = 0;
        return __bLitU32(nPosition, n) && Avance(n);
      }
  }
}

bool CSerialiseBIN::__bDecalePointeurDonnees(const CTypeCommun& clType) { return __bDecale(m_nCurseur, clType); }

bool CSerialiseBIN::__bDecaleNiveau(u64& nPosition, const CSerialiseClasse& clClasse) const {
  for (int i = 0; i < clClasse.m_clBases.tabFlux.nGetNombre(); ++i) {
    if (!__bDecaleBloc(nPosition, fb::kCLB1, fb::kCLB2)) return false;
  }
  for (int i = 0; i < clClasse.m_clMembres.tabFlux.nGetNombre(); ++i) {
    if (!__bDecale(nPosition, clClasse.m_clMembres.tabFlux[i].clType)) return false;
  }
  return true;
}

bool CSerialiseBIN::__bDecaleInstance(u64& nPosition) const {
  u32 nMarque = 0, nClasse = 0;
  if (!__bLitU32(nPosition, nMarque) || !__bLitU32(nPosition, nClasse)) return false;
  CSerialiseClasse* pcl = const_cast<CSerialiseBIN*>(this)->_pclGetClasse(nClasse);
  if (pcl == nullptr) return false;
  if (nMarque == fb::kCLA1) {
    if (!__bDecaleNiveau(nPosition, *pcl)) return false;
  } else if (nMarque == fb::kD101) {
    for (int i = 0; i < pcl->m_clProprietes.tabFlux.nGetNombre(); ++i) {
      if (pcl->m_clProprietes.tabFlux[i].clNom.pszGet()[0] != 0 &&
          !__bDecale(nPosition, pcl->m_clProprietes.tabFlux[i].clType)) {
        return false;
      }
    }
    for (int i = 0; i < pcl->m_clAccesseurs.tabFlux.nGetNombre(); ++i) {
      u32 n = 0;
      if (pcl->m_clAccesseurs.tabFlux[i].clNom.pszGet()[0] == 0) continue;
      if (!__bLitU32(nPosition, n) || n > m_nTailleDonnees - nPosition) return false;
      nPosition += n;
    }
  } else {
    return false;
  }
  return __bVerifieMarque(nPosition, fb::kCLA2);
}

bool CSerialiseBIN::__bLocaliseInstances() {
  if (m_bLocalise) return true;
  m_bLocalise = true;
  // The records follow the root's own bytes, in number order.
  u64 nPosition = m_nCurseur;
  while (nPosition < m_nTailleDonnees) {
    m_tabPositionInstance.push_back(nPosition);
    if (!__bDecaleInstance(nPosition)) {
      m_tabPositionInstance.pop_back();
      return false;
    }
  }
  return true;
}

// ---- The instance loop ----------------------------------------------------------------------------------------

int CSerialiseBIN::veGetClasseInstanceSuivante(CKLClass*& pclClasse, int nNumero, CKLClass* pclAttendue) {
  pclClasse = nullptr;
  if (!__bLocaliseInstances()) return 0;
  const auto n = static_cast<u32>(nNumero);
  if (n >= m_tabPositionInstance.size()) return 0;
  u64 nPosition = m_tabPositionInstance[n];
  u32 nClasse = 0;
  if (!__bVerifieMarque(nPosition, fb::kCLA1) || !__bLitU32(nPosition, nClasse)) return 0;
  CSerialiseClasse* pcl = _pclGetClasse(nClasse);
  if (pcl == nullptr) return 0;
  if (pcl->pclGetClasse() != nullptr) {
    pclClasse = pcl->pclGetClasse();
  } else if (pclAttendue != nullptr && STR_nCompareW(pcl->pszGetNomCourt(), pclAttendue->clGetNom().pszGet(), 3) == 0) {
    pclClasse = pclAttendue;
  } else if (CContexteExecution* pclContexte = m_pclVM != nullptr ? m_pclVM->pclGetContexteExecution() : nullptr) {
    CKLCommunClass* pclTrouvee = pclContexte->pclGetClasse(pcl->pszGetNomCourt(), m_pclVM, m_pclErreur);
    if (pclTrouvee == nullptr) {
      pclTrouvee = pclContexte->pclGetClasse(pcl->pszGetNomComplet(), m_pclVM, m_pclErreur);
      if (pclTrouvee != nullptr && m_pclErreur != nullptr) m_pclErreur->SetUserErrorCode(0);
    }
    pclClasse = dynamic_cast<CKLClass*>(pclTrouvee);
  }
  if (pclClasse == nullptr) return 0;
  m_nCurseur = nPosition;
  return 2;
}

int CSerialiseBIN::veLitEnteteStructureInstanceSuivante(int nNumero) {
  if (!__bLocaliseInstances()) return 0;
  const auto n = static_cast<u32>(nNumero);
  if (n >= m_tabPositionInstance.size()) return 0;
  u64 nPosition = m_tabPositionInstance[n];
  u32 nClasse = 0;
  if (!__bVerifieMarque(nPosition, fb::kCLA1) || !__bLitU32(nPosition, nClasse)) return 0;
  m_nCurseur = nPosition;
  return 2;
}

bool CSerialiseBIN::vbApresDeserialiseInstance() { return __bVerifieMarque(m_nCurseur, fb::kCLA2); }

// ---- A class level --------------------------------------------------------------------------------------------

bool CSerialiseBIN::vbAvantDeserialiseClasse(CKLClass* pclClasse) {
  if (!_bConstruitDescriptionDeserialisationClasse(pclClasse)) return false;
  CSerialiseClasse* pcl = pclGetClasseCourante();
  for (int i = 0; i < pcl->m_clBases.tabFlux.nGetNombre(); ++i) {
    u32 n = 0;
    if (!__bVerifieMarque(m_nCurseur, fb::kCLB1) || !__bLitU32(m_nCurseur, n)) return false;
    if (n > m_nTailleDonnees - m_nCurseur) return false;
    pcl->m_clBases.tabFlux[i].nPosition = m_nCurseur;
    m_nCurseur += n;
    if (!__bVerifieMarque(m_nCurseur, fb::kCLB2)) return false;
  }
  return true;
}

bool CSerialiseBIN::vbDeserialiseClasseBase(int nBase, CKLClass* pclBase, unsigned char* pbyBase,
                                            ISourceAssociation* piSource) {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  const CElementBufferBase* pclFlux = pcl != nullptr ? pcl->m_clBases.pclGetFlux(nBase) : nullptr;
  if (pclFlux == nullptr) return true;
  const u64 nCurseur = m_nCurseur;
  m_nCurseur = pclFlux->nPosition;
  const bool b = s_bDeserialiseRec(pclBase, *this, pbyBase, piSource);
  m_nCurseur = nCurseur;
  SetClasseCourante(pcl);
  return b;
}

bool CSerialiseBIN::vbAvantDeserialiseMembre() {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  if (pcl == nullptr) return false;
  for (int i = 0; i < pcl->m_clMembres.tabFlux.nGetNombre(); ++i) {
    CMembreBuffer& cl = pcl->m_clMembres.tabFlux[i];
    cl.nPosition = m_nCurseur;
    if (!__bDecale(m_nCurseur, cl.clType)) return false;
  }
  return true;
}

bool CSerialiseBIN::vbDeserialiseMembre(int nMembre, unsigned char* pbyMembre, ISourceAssociation* piSource) {
  CSerialiseClasse* pcl = pclGetClasseCourante();
  if (pcl == nullptr) return false;
  const CMembreBuffer* pclFlux = pcl->m_clMembres.pclGetFlux(nMembre);
  if (pclFlux == nullptr) return true;  // not in the stream: the member keeps its value
  STDeserialise st;
  st.nSource = pclFlux->nPosition;
  st.pclTypeSource = &pclFlux->clType;
  st.pbyDestination = pbyMembre;
  st.pclTypeDestination = &pcl->m_clMembres.tabReel[static_cast<std::size_t>(nMembre)].pclReel->clType;
  st.nTailleDestination = st.pclTypeDestination->nGetSize();
  st.piSource = piSource;
  return __eDeserialise(st) != LECTURE_ECHEC;
}

// ---- Values ---------------------------------------------------------------------------------------------------

CSerialiseBIN::EDeserialise CSerialiseBIN::__eDeserialise(STDeserialise& st) {
  u64 nPosition = st.nSource;
  EDeserialise eResultat = LECTURE_NON_TRAITEE;
  unsigned char* pby = st.pbyDestination;
  for (int i = 0; i < st.nNombre; ++i, pby += st.nTailleDestination) {
    const EDeserialise e = __eDeserialiseUn(nPosition, *st.pclTypeSource, pby, *st.pclTypeDestination, st.piSource);
    if (e == LECTURE_ECHEC) return LECTURE_ECHEC;
    if (e == LECTURE_FAITE) eResultat = LECTURE_FAITE;
  }
  st.nSuivant = nPosition;
  return eResultat;
}

CSerialiseBIN::EDeserialise CSerialiseBIN::__eDeserialiseUn(u64& nPosition, const CTypeCommun& clSource,
                                                            unsigned char* pby, const CTypeCommun& clDestination,
                                                            ISourceAssociation* piSource) {
  const u16 wS = clSource.wGetTypeMasque();
  const u16 wD = clDestination.wGetTypeMasque();
  switch (wD) {
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR:
    case 37: {
      u32 n = 0;
      if ((wS & 0xFF) != 37 || !__bLitU32(nPosition, n)) return LECTURE_ECHEC;
      if (n == fb::kREFERENCE_NULLE) {
        CSerialiseInstance::s_VideReference(pby, 37, piSource, m_pclVM);
        return LECTURE_FAITE;
      }
      auto* pclClasse = dynamic_cast<CKLClass*>(clDestination.pclGetTypeStructure());
      return _bDeserialiseInstanceClasse(n, pby, pclClasse, piSource) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      u32 n = 0;
      if (wS != CTypeCommun::kTYPE_STRUCTURE_DYN || !__bLitU32(nPosition, n)) return LECTURE_ECHEC;
      if (n == fb::kREFERENCE_NULLE) {
        CSerialiseInstance::s_VideReference(pby, wD, piSource, m_pclVM);
        return LECTURE_FAITE;
      }
      auto* pclClasse = dynamic_cast<CKLClass*>(clDestination.pclGetTypeStructure());
      return _bDeserialiseInstanceStructure(n, pby, 1, pclClasse) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case 36: {
      u32 n = 0;
      if (wS != 36 || !__bLitU32(nPosition, n) || n == fb::kREFERENCE_NULLE) return LECTURE_ECHEC;
      auto* pclClasse = dynamic_cast<CKLClass*>(clDestination.pclGetTypeStructure());
      return _bDeserialiseInstanceStructure(n, pby, 0, pclClasse) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case 34:
      return __bDeserialiseTableauFixe(nPosition, pby, clDestination) ? LECTURE_FAITE : LECTURE_ECHEC;
    case CTypeCommun::kTYPE_TABLEAU_DYN:
    case 112: {
      auto* pclTableau = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pby));
      if (pclTableau == nullptr) return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
      return __bDeserialiseTableauObjet(nPosition, pclTableau) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case 31:
      // Only variant blocks read into a dynamic value.
      return __bDeserialiseVariant(nPosition, pby) ? LECTURE_FAITE : LECTURE_ECHEC;
    case 62: {
      auto* pclTableau = static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pby));
      if (pclTableau == nullptr || wS != 62) return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
      return __bDeserialiseTableauAssociatif(nPosition, pclTableau) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case 113: {
      auto* pclConteneur = static_cast<CObjetConteneur*>(CMemoireKL::s_pLitPointeur(pby));
      if (pclConteneur == nullptr || wS != 113) {
        return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
      }
      return __bDeserialiseConteneur(nPosition, pclConteneur) ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    case 151:
      if (wS != 151) return LECTURE_ECHEC;
      return __bLit(nPosition, pby, 16) ? LECTURE_FAITE : LECTURE_ECHEC;
    default:
      break;
  }
  switch (wD & 0xFF) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14:
    case 24: case 25: case 26: case 27: case 128: case 129: case 150:
    case 13: case 16: case 17: case 19: case 21: case 22: case 23: case 28: case 81:
      return __eDeserialiseGenerique(nPosition, clSource, pby, clDestination);
    default:
      // Not handled: the destination keeps its value.
      return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
  }
}

CSerialiseBIN::EDeserialise CSerialiseBIN::__eDeserialiseGenerique(u64& nPosition, const CTypeCommun& clSource,
                                                                   unsigned char* pby,
                                                                   const CTypeCommun& clDestination) {
  const u16 wS = clSource.wGetTypeMasque() & 0xFF;
  const u16 wD = clDestination.wGetTypeMasque() & 0xFF;
  const u32 dwExtraD = clDestination.dwGetExtra();
  STValeurBrute v;
  v.wType = wS;
  v.p = v.aby;
  // Decode the stream value.
  switch (wS) {
    case 1: {
      u8 n = 0;
      if (!__bLit(nPosition, &n, 1)) return LECTURE_ECHEC;
      const u32 b = n != 0 ? 1 : 0;
      std::memcpy(v.aby, &b, 4);
      break;
    }
    case 2: case 6: if (!__bLit(nPosition, v.aby, 1)) return LECTURE_ECHEC; break;
    case 3: case 7: if (!__bLit(nPosition, v.aby, 2)) return LECTURE_ECHEC; break;
    case 4: case 8: case 11: if (!__bLit(nPosition, v.aby, 4)) return LECTURE_ECHEC; break;
    case 5: case 9: case 12: case 14: case 26: case 27: case 150:
      if (!__bLit(nPosition, v.aby, 8)) return LECTURE_ECHEC;
      break;
    case 10: if (!__bLit(nPosition, v.aby, 10)) return LECTURE_ECHEC; break;
    case 128: if (!__bLit(nPosition, v.aby, 9)) return LECTURE_ECHEC; break;
    case 129: if (!__bLit(nPosition, v.aby, 10)) return LECTURE_ECHEC; break;
    case 24: case 25: {
      // Written as the low byte of each wide character.
      const int n = wS == 24 ? 9 : 10;
      unsigned char aby[10];
      if (!__bLit(nPosition, aby, static_cast<u64>(n))) return LECTURE_ECHEC;
      for (int i = 0; i < n; ++i) {
        const wchar_t c = static_cast<wchar_t>(static_cast<signed char>(aby[i]));
        std::memcpy(v.aby + i * sizeof(wchar_t), &c, sizeof c);
      }
      break;
    }
    case 13: {
      u8 nPrecision = 0, nEchelle = 0;
      if (!__bLit(nPosition, &nPrecision, 1) || !__bLit(nPosition, &nEchelle, 1)) return LECTURE_ECHEC;
      if (nPrecision > fb::kPRECISION_MAX) return LECTURE_ECHEC;  // a damaged decimal
      const u64 n = nPrecision == 0 ? fb::kTAILLE_DECIMAL_PSB : IDecimal::mg_PToN[nPrecision];
      unsigned char aby[fb::kTAILLE_DECIMAL_PSB] = {};
      if (!__bLit(nPosition, aby, n)) return LECTURE_ECHEC;
      if (wD == 13 && ((dwExtraD >> 8) & 0xFF) == nPrecision && (dwExtraD & 0xFF) == nEchelle) {
        std::memcpy(pby, aby, static_cast<std::size_t>(n));  // the same decimal type
        return LECTURE_FAITE;
      }
      v.clDecimal.FromMemory(aby, nPrecision, nEchelle);
      v.piDecimal = &v.clDecimal;
      v.p = &v.piDecimal;
      break;
    }
    case 16: case 17: case 19: case 21: case 22: case 23: case 81: {
      u32 nMarqueur = 0, n = 0;
      if (!__bLitU32(nPosition, nMarqueur) || !__bLitU32(nPosition, n)) return LECTURE_ECHEC;
      if ((nMarqueur & fb::kMARQUEUR_UNICODE) != 0) {
        if (static_cast<u64>(n) * 2 > m_nTailleDonnees - nPosition) return LECTURE_ECHEC;
        std::wstring s;
        s.reserve(n);
        const unsigned char* p = m_pbyDonnees + nPosition;
        for (u32 i = 0; i < n; ++i) {
          u32 c = static_cast<u32>(p[2 * i]) | (static_cast<u32>(p[2 * i + 1]) << 8);
          if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
            const u32 c2 = static_cast<u32>(p[2 * i + 2]) | (static_cast<u32>(p[2 * i + 3]) << 8);
            if (c2 >= 0xDC00 && c2 < 0xE000) {
              c = 0x10000 + ((c - 0xD800) << 10) + (c2 - 0xDC00);
              ++i;
            }
          }
          s += static_cast<wchar_t>(c);
        }
        nPosition += static_cast<u64>(n) * 2;
        if (!s.empty() && v.clTexte.nAffecteConversion(s.c_str(), static_cast<int>(s.size())) != 0) {
          return LECTURE_ECHEC;
        }
        v.wType = 16;
        CMemoireKL::s_EcritPointeur(v.aby, v.clTexte.pszGetBuffer());
      } else {
        if (n > m_nTailleDonnees - nPosition) return LECTURE_ECHEC;
        if (n != 0 &&
            v.clTexteA.nAffecteConversion(reinterpret_cast<const char*>(m_pbyDonnees + nPosition), static_cast<int>(n)) !=
                0) {
          return LECTURE_ECHEC;
        }
        nPosition += n;
        v.wType = 19;
        CMemoireKL::s_EcritPointeur(v.aby, v.clTexteA.pszGetBuffer());
      }
      break;
    }
    case 28: {
      u32 n = 0;
      if (!__bLitU32(nPosition, n) || n > m_nTailleDonnees - nPosition) return LECTURE_ECHEC;
      if (n != 0) v.clOctets = CKLBIN(m_pbyDonnees + nPosition, static_cast<int>(n));
      nPosition += n;
      CMemoireKL::s_EcritPointeur(v.aby, v.clOctets.pbyGet());
      break;
    }
    default:
      // No memory form here: nothing for this value.
      return __bDecale(nPosition, clSource) ? LECTURE_NON_TRAITEE : LECTURE_ECHEC;
  }
  // Plain copies of the same type.
  if (wS == wD && wD != 13 && wD != 16 && wD != 17 && wD != 19 && wD != 21 && wD != 22 && wD != 23 && wD != 28 &&
      wD != 81) {
    std::memcpy(pby, v.p, static_cast<std::size_t>(clDestination.nGetSize()));
    return LECTURE_FAITE;
  }
  // Into the destination type.
  const CTypeCommun clTypeSource(v.wType);
  switch (wD) {
    case 16:
    case 19:
    case 28:
      if (dwExtraD == 0 && v.wType == wD) {
        RangeBloc(pby, CMemoireKL::s_pLitPointeur(v.aby));
        return LECTURE_FAITE;
      }
      [[fallthrough]];
    case 17: case 21: case 22: case 23: case 81: case 13: {
      int n = 0;
      switch (wD) {
        case 16:
          n = CMemoireKL::nAffecteDSTRW(v.p, clTypeSource, pby, clDestination, 0, nullptr, m_pclVM, m_pclErreur);
          break;
        case 19:
          n = CMemoireKL::nAffecteDSTRA(v.p, clTypeSource, pby, clDestination, 0, nullptr, m_pclVM, m_pclErreur);
          break;
        case 28:
          n = CMemoireKL::nAffecteBIN(v.p, clTypeSource, pby, clDestination, 0, nullptr, m_pclVM, m_pclErreur);
          break;
        case 21:
          n = CMemoireKL::nAffectePASCAL(v.p, clTypeSource, pby, clDestination, 0, nullptr, m_pclVM, m_pclErreur);
          break;
        case 22:
          n = CMemoireKL::nAffecteFIXE(v.p, clTypeSource, pby, clDestination, 0, nullptr, m_pclVM, m_pclErreur);
          break;
        case 23: {
          const int nCapacite = static_cast<int>(dwExtraD) - 1;
          n = CMemoireKL::nAffecteDSTRA(v.p, clTypeSource, pby, nCapacite > 0 ? nCapacite : 0, 0, nullptr, m_pclVM,
                                        m_pclErreur);
          break;
        }
        case 17:
          n = CMemoireKL::bAffecteCARA(v.p, clTypeSource, pby, 0, nullptr, m_pclVM, m_pclErreur) ? 0 : 104;
          break;
        case 81:
          n = CMemoireKL::bAffecteCARW(v.p, clTypeSource, pby, 0, nullptr, m_pclVM, m_pclErreur) ? 0 : 104;
          break;
        default:
          n = CMemoireKL::bAffecteDECIMAL(v.p, clTypeSource, pby, clDestination, 0, nullptr, m_pclVM, m_pclErreur)
                  ? 0
                  : 104;
          break;
      }
      return n < 100 ? LECTURE_FAITE : LECTURE_ECHEC;
    }
    default: {
      // The machine's conversion with overflow check.
      alignas(16) unsigned char abyCible[64] = {};
      const int n = nConversionDepassementEx(v.p, v.wType, abyCible, wD, 0);
      if (n >= 100) return LECTURE_ECHEC;
      std::memcpy(pby, abyCible, static_cast<std::size_t>(clDestination.nGetSize()));
      FinConversion(abyCible, wD);
      return LECTURE_FAITE;
    }
  }
}

// ---- Arrays ---------------------------------------------------------------------------------------------------

bool CSerialiseBIN::__bDeserialiseTableauFixe(u64& nPosition, unsigned char* pby, const CTypeCommun& clDestination) {
  const auto* pclDescription = dynamic_cast<const CKLCommunArray*>(clDestination.pclGetTypeStructure());
  if (pclDescription == nullptr) return false;
  u32 nLongueur = 0, nNbDim = 0;
  if (!__bVerifieMarque(nPosition, fb::kTAB1) || !__bLitU32(nPosition, nLongueur)) return false;
  if (nLongueur > m_nTailleDonnees - nPosition) return false;
  const u64 nFin = nPosition + nLongueur;
  if (!__bLitU32(nPosition, nNbDim) || nNbDim != static_cast<u32>(pclDescription->nGetNbDim())) return false;
  i64 nNombre = nNbDim > 0 ? 1 : 0;
  for (u32 i = 0; i < nNbDim; ++i) {
    u32 n = 0;
    if (!__bLitU32(nPosition, n) || n != static_cast<u32>(pclDescription->nGetDim(static_cast<int>(i)))) return false;
    nNombre *= n;
  }
  u16 w = 0;
  if (!__bLitU16(nPosition, w)) return false;
  const CTypeCommun clSource(w);
  const int nTaille = pclDescription->nGetTailleElement();
  for (i64 i = 0; i < nNombre; ++i) {
    if (nPosition > nFin) return false;
    if (__eDeserialiseUn(nPosition, clSource, pby + i * nTaille, pclDescription->clGetTypeElement(), nullptr) ==
        LECTURE_ECHEC) {
      return false;
    }
  }
  if (nPosition != nFin) return false;
  return __bVerifieMarque(nPosition, fb::kTAB2);
}

bool CSerialiseBIN::__bDeserialiseTableauObjet(u64& nPosition, CObjetTableau* pclTableau) {
  u32 nMarque = 0, nLongueur = 0, nNbDim = 0;
  // The start mark is passed over.
  if (!__bLitU32(nPosition, nMarque) || !__bLitU32(nPosition, nLongueur) || nLongueur > m_nTailleDonnees - nPosition) return false;
  const u64 nFin = nPosition + nLongueur;
  if (!__bLitU32(nPosition, nNbDim) || nNbDim > 10) return false;
  int anDim[10] = {};
  u64 nNombre = nNbDim > 0 ? 1 : 0;
  u64 nProduitNonNul = 1;
  for (u32 i = 0; i < nNbDim; ++i) {
    u32 n = 0;
    if (!__bLitU32(nPosition, n) || n > 0x7FFFFFFF) return false;
    anDim[i] = static_cast<int>(n);
    nNombre *= n;
    // Every element takes at least one byte of the block, and no size may
    // make the array's strides overflow (a zero size hides none).
    if (n != 0) nProduitNonNul *= n;
    if (nNombre > nLongueur || nProduitNonNul > nLongueur) return false;
  }
  u16 w = 0;
  if (!__bLitU16(nPosition, w)) return false;
  const CTypeCommun clSource(w);
  if (pclTableau->clGetTypeElement().wGetType() != 0) {
    pclTableau->LibereTout_USC(m_pclVM);
  } else {
    pclTableau->SetTypeElement(clSource);
  }
  if (nNbDim > 0 && !pclTableau->bAllocDynamique(static_cast<int>(nNbDim), anDim, pclTableau->eGetGenre(), nullptr, 1,
                                                 m_pclVM, m_pclErreur)) {
    return false;
  }
  const CTypeCommun& clDestination = pclTableau->clGetTypeElement();
  const int nTaille = pclTableau->nGetTailleElement();
  unsigned char* pby = pclTableau->pbyGetStockage();
  for (u64 i = 0; i < nNombre; ++i) {
    if (__eDeserialiseUn(nPosition, clSource, pby + i * static_cast<u64>(nTaille), clDestination, nullptr) ==
        LECTURE_ECHEC) {
      return false;
    }
  }
  if (nPosition != nFin) return false;
  return __bVerifieMarque(nPosition, fb::kTAB2);
}

bool CSerialiseBIN::vbDeserialiseTableau_USC(CObjetTableau* pclTableau) {
  if (pclTableau == nullptr) return false;
  return __bDeserialiseTableauObjet(m_nCurseur, pclTableau);
}

}  // namespace vj
