// The reading side of CSerialiseXML: the document is parsed by the XML
// document manager of the XML and JSON component (include/INoeudXML.h) and
// read back from its tree while the walker calls the reading hooks.
//
// Tolerance: a member without an element keeps its value; elements that
// match no member are ignored; the first of two elements of one name is
// read; bytes that are not valid UTF-8 read as "_". Arrays never store past
// their allocated or declared count: more items than that is refused with
// 2601.
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "include/IAttributXML.h"
#include "include/IGestionnaireXML.h"
#include "include/IObjetComposante.h"
#include "include/INoeudXML.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/TransferEncodings.h"
#include "util/strings/UnicodeForms.h"
#include "util/values/CKLMemoImage.h"
#include "util/values/CNomStandardStatique.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CInfoSerialisation.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/serialise/CSerialiseXML.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/XMLDateHeure.h"
#include "vm/utilities/CSTRStandard.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

// Makes __bDeserialiseInstanceDINO fail at once, before it looks at the element.
constexpr int kOPTION_SANS_DINO = 0x2;
// Sends a decimal through the general conversion instead of bAffecteDECIMAL. __bDeserialiseVariant
// sets it, because its target is a temporary stack slot and not a declared variable.
constexpr int kOPTION_DECIMAL_POINTEUR = 0x20;
// Texts up to this many bytes are copied to the stack while loading; longer ones go to the heap.
constexpr std::size_t kTAILLE_PILE = 16384;

// The type code of an XML type name: the first entry of the table that
// equals it; 0 (untyped) for a missing, empty or unknown name.
int nTypeDeNom(const char* psz) {
  if (psz == nullptr || psz[0] == '\0') return 0;
  // The index in the table is the type code itself, so the order of gpszTabTypeXML matters. Where
  // two codes share one name, the lower code is read back.
  for (int i = 0; i < kNB_TYPES_XML; ++i) {
    if (gpszTabTypeXML[static_cast<std::size_t>(i)] != nullptr && std::strcmp(gpszTabTypeXML[static_cast<std::size_t>(i)], psz) == 0) {
      return i;
    }
  }
  return 0;
}

// Held references released on every exit.
struct STNoeud {
  // Owned: the constructor takes over the caller's reference without adding one. A null pointer is
  // accepted, and the loops below test pi before using it.
  INoeudXML* pi;
  explicit STNoeud(INoeudXML* p) : pi(p) {}
  ~STNoeud() {
    if (pi != nullptr) pi->vRelease();
  }
  // A copy would release the same reference twice.
  STNoeud(const STNoeud&) = delete;
  STNoeud& operator=(const STNoeud&) = delete;
};

// A stack level used as a temporary typed slot. Its content is purged with the VM on every exit,
// including the failing ones.
struct STNiveau {
  CSLevel cl;
  CVM* pclVM;
  explicit STNiveau(CVM* p) : pclVM(p) {}
  ~STNiveau() { cl.Purge(pclVM); }
};

// The numbers after "[" and each "," of an arrayType value; false for a
// value without "[" (tab empty) only when bExige.
bool bLitDimensions(const char* psz, std::vector<i64>& tab, bool& bCrochet) {
  // For "xs[3,4]" the loop steps over "[", reads 3, stops on ",", steps over it, reads 4 and ends
  // on "]": tab is {3, 4}. For "[]" no digit follows, so tab stays empty while bCrochet is true.
  // Only the first bracket is read: "[2][3]" gives {2}. Signs and ranges are not checked here; the
  // callers refuse negative or too large values.
  tab.clear();
  bCrochet = false;
  if (psz == nullptr) return true;
  const char* p = std::strchr(psz, '[');
  if (p == nullptr) return true;
  bCrochet = true;
  while (p != nullptr && (*p == '[' || *p == ',')) {
    ++p;
    char* pFin = nullptr;
    const long long n = std::strtoll(p, &pFin, 10);
    // strtoll leaves pFin on its start when it finds no number; without this test a 0 would be
    // added as a dimension.
    if (pFin == p) break;
    tab.push_back(n);
    p = pFin;
  }
  return true;
}

}  // namespace

// ---- Containers' cursor --------------------------------------------------------------------------------------

CDeserialiseConteneurXML::CDeserialiseConteneurXML(CSerialiseXML& clSerialise, INoeudXML* pi)
    : m_clSerialise(clSerialise), m_piCurseur(pi != nullptr ? pi->vpiGetFils(0, INoeudXML::kELEMENT) : nullptr) {}

// The cursor comes from vpiGetFils with its own reference, apart from the one on the parent
// element.
CDeserialiseConteneurXML::~CDeserialiseConteneurXML() {
  if (m_piCurseur != nullptr) m_piCurseur->vRelease();
}

bool CDeserialiseConteneurXML::vbElementConteneurSuivant() {
  // The same node object is moved to its next sibling element. The constructor already placed it
  // on the first child, so the first element is read before the first call of this method.
  return m_piCurseur != nullptr && m_piCurseur->vbSuivant(INoeudXML::kELEMENT, 0);
}

bool CDeserialiseConteneurXML::vbDeserialiseElementConteneur(unsigned char* pbyValeur, const CTypeCommun& clType) {
  if (m_piCurseur == nullptr) return false;
  // A type that the reader does not handle (code 1) counts as success here and leaves the value as
  // it was; only code 0 stops the container.
  return m_clSerialise.__eDeserialiseBalise(m_piCurseur, pbyValeur, clType, 0, nullptr) != 0;
}

// ---- Loading -------------------------------------------------------------------------------------------------

CSerialiseXML::~CSerialiseXML() {
  // Both references are held separately, as the current element is counted on its own and not
  // through the document.
  if (m_piCourant != nullptr) m_piCourant->vRelease();
  if (m_piDocument != nullptr) m_piDocument->vRelease();
}

void CSerialiseXML::s_RepareUTF8(char* p, std::size_t n) {
  // The text is repaired in place and keeps its length, since each bad byte becomes one "_".
  // Reading goes on at the very next byte, so a valid character after a bad byte is kept: the
  // bytes 63 61 66 E9 become "caf_".
  std::size_t i = 0;
  while (i < n) {
    // UTF8FirstChar gets the bytes left, at most 8, and hands back in nLg the length of the
    // character it found. The window never reaches past n.
    int nLg = static_cast<int>(n - i > 8 ? 8 : n - i);
    // A length of zero or less is treated as invalid too, otherwise i would not move and the loop
    // would not end.
    if (UTF8FirstChar(p + i, nLg) < 0 || nLg <= 0) {
      p[i] = '_';
      ++i;
    } else {
      i += static_cast<std::size_t>(nLg);
    }
  }
}

bool CSerialiseXML::vbRenseigne(CGeneriqueObjet* pclSource, CVM* pclVM, CXError* pclErreur) {
  IGestionnaireXML* piGestionnaire = s_piGetGestionnaireXML(pclErreur);
  if (piGestionnaire == nullptr || pclSource == nullptr) return false;
  const unsigned char* pby = nullptr;
  unsigned long n = 0;
  if (!pclSource->vbRecupereFormat(&pby, &n, L"XML", pclVM, pclErreur)) return false;
  // A missing buffer or one above the string limit is handled as an empty text, so the cast to int
  // below stays in range and the parser decides what an empty document gives.
  if (pby == nullptr || n > static_cast<unsigned long>(STRMEM_LONGUEUR_MAX)) n = 0;
  // The source's buffer is read-only and the repair writes into the text, so the parser works from
  // a copy.
  char szPile[kTAILLE_PILE];
  std::vector<char> tab;
  char* p = szPile;
  if (n > kTAILLE_PILE) {
    tab.resize(n);
    p = tab.data();
  }
  if (n > 0) std::memcpy(p, pby, n);
  s_RepareUTF8(p, n);
  INoeudXML* piDocument = piGestionnaire->vpiChargeDocument(p, static_cast<int>(n), 0, pclErreur);
  if (piDocument == nullptr) {
    // In strict mode a parse error of level 2 is raised to level 3; other levels are left as the
    // parser set them.
    if (m_bStrict && pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_2) {
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
    }
    return false;
  }
  // The former document is released only once the new one has been parsed, so a parse that fails
  // leaves the earlier document and position as they were.
  if (m_piDocument != nullptr) m_piDocument->vRelease();
  m_piDocument = piDocument;
  INoeudXML* piRacine = piDocument->vpiGetRacine(0);
  if (piRacine == nullptr) return false;
  // Outside direct mode a root named DOCUMENT is only an envelope, and reading starts at its first
  // child element. An empty envelope gives a null current element and the method returns false.
  if (!bDirect() && std::strcmp(piRacine->vpszGetNom(), "DOCUMENT") == 0) {
    INoeudXML* pi = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
    piRacine->vRelease();
    piRacine = pi;
  }
  if (m_piCourant != nullptr) m_piCourant->vRelease();
  m_piCourant = piRacine;
  return m_piCourant != nullptr;
}

// ---- The current element ---------------------------------------------------------------------------------------

INoeudXML* CSerialiseXML::__piEchange(INoeudXML* pi) {
  // The former element is returned together with its reference, and the new one gets a reference
  // of its own. Each call must be matched by one __Restaure with the returned pointer, on every
  // path, or the position and the counts are lost.
  INoeudXML* piAncien = m_piCourant;
  if (pi != nullptr) pi->vAddRef();
  m_piCourant = pi;
  return piAncien;
}

void CSerialiseXML::__Restaure(INoeudXML* piAncien) {
  // What is released is the current element at this moment, which may be null if the reading moved
  // past the last sibling. piAncien comes back with the reference that __piEchange handed out, so
  // none is added.
  if (m_piCourant != nullptr) m_piCourant->vRelease();
  m_piCourant = piAncien;
}

void CSerialiseXML::__AvanceCourant() {
  // The node object moves in place. Anyone who shares that object, such as a loop whose cursor was
  // passed to __piEchange, moves with it; the nested readers therefore switch m_bAvanceConteneur
  // off. After the last sibling the current element becomes null, which the reading hooks take as
  // the end.
  if (m_piCourant == nullptr) return;
  if (!m_piCourant->vbSuivant(INoeudXML::kELEMENT, 0)) {
    m_piCourant->vRelease();
    m_piCourant = nullptr;
  }
}

bool CSerialiseXML::__bErreurInterne() {
  // Returns false in every case so that callers can report and leave in one statement.
  if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_INTERNE);
  return false;
}

INoeudXML* CSerialiseXML::__piGetElement(const char* pszNom) {
  // Looks only at direct children and compares names byte for byte, case included. The node
  // returned carries a reference that the caller must release.
  if (m_piCourant == nullptr || pszNom == nullptr) return nullptr;
  INoeudXML* pi = m_piCourant->vpiGetFils(0, INoeudXML::kELEMENT);
  while (pi != nullptr) {
    if (std::strcmp(pi->vpszGetNom(), pszNom) == 0) return pi;
    if (!pi->vbSuivant(INoeudXML::kELEMENT, 0)) break;
  }
  // Reached with a node only when the last sibling did not match: vbSuivant failed and the cursor
  // is still held.
  if (pi != nullptr) pi->vRelease();
  return nullptr;
}

u32 CSerialiseXML::__dwGetReferenceInstance(INoeudXML* pi) {
  const char* psz = pi != nullptr ? pi->vpszGetAttribut("href") : nullptr;
  // No href at all is an ordinary case (the content is in the element or there is none), while an
  // href of another form is an error. "#id12" gives 12, "12" gives kREFERENCE_INVALIDE.
  if (psz == nullptr || psz[0] == '\0') return kREFERENCE_AUCUNE;
  if (std::strncmp(psz, "#id", 3) != 0) return kREFERENCE_INVALIDE;
  return static_cast<u32>(std::atoi(psz + 3));
}

u32 CSerialiseXML::__dwGetIdentifiantInstance(INoeudXML* pi) {
  const char* psz = pi != nullptr ? pi->vpszGetAttribut("id") : nullptr;
  // Here a missing attribute also gives kREFERENCE_INVALIDE, unlike for href. The instance section
  // reads that as "no number given" and accepts the element in its turn. "id12" gives 12.
  if (psz == nullptr || std::strncmp(psz, "id", 2) != 0) return kREFERENCE_INVALIDE;
  return static_cast<u32>(std::atoi(psz + 2));
}

// ---- One value -----------------------------------------------------------------------------------------------

bool CSerialiseXML::__bDeserialisePoint(INoeudXML* pi, unsigned char* pby, int nNombre) {
  static const char* const kNOMS[4] = {"x", "y", "w", "h"};
  // The numbers are gathered here first, so a missing or empty attribute fails without touching
  // the target. nNombre is 2 for x and y, or 4 with w and h, and must not exceed the four names.
  i32 an[4] = {};
  for (int i = 0; i < nNombre; ++i) {
    const char* psz = pi->vpszGetAttribut(kNOMS[i]);
    if (psz == nullptr || psz[0] == '\0') return false;
    an[i] = static_cast<i32>(std::atoi(psz));
  }
  std::memcpy(pby, an, sizeof(i32) * static_cast<std::size_t>(nNombre));
  return true;
}

bool CSerialiseXML::__bDeserialiseBIN(const char* psz, unsigned char* pby, const CTypeCommun& clType) {
  std::string s = psz != nullptr ? psz : "";
  // The lengths below are ints; this bound keeps the casts in range.
  if (s.size() > 0x7FFFFFF0u) return false;
  // One byte more than the largest decoded size, so data() is a real buffer even for an empty
  // text.
  std::vector<char> tab(static_cast<std::size_t>(nMaxDecoded64(static_cast<int>(s.size()))) + 1);
  int n = 0;
  TransferDecode(s.data(), static_cast<int>(s.size()), tab.data(), &n);
  const CKLBIN clBin(reinterpret_cast<const unsigned char*>(tab.data()), n);
  // Status codes from 100 up are failures; the same limit is used by the Code helpers below.
  return CMemoireKL::nAffecteBIN(&clBin, CTypeCommun(28), pby, clType, 0, nullptr, m_pclVM, m_pclErreur) < 100;
}

bool CSerialiseXML::__bDeserialiseVariant(INoeudXML* pi, unsigned char* pby) {
  // The memory must already hold a constructed CAny, since it is assigned and not built. It is
  // reset first, so the paths that return early leave an empty value and not the former one.
  auto* pclValeur = reinterpret_cast<CAny*>(pby);
  *pclValeur = CAny();
  const int nType = nTypeDeNom(pi->vpszGetAttribut("type"));
  if (nType == 111) {
    // A component object's reference: the value receives the object once
    // its record is read.
    const u32 n = __dwGetReferenceInstance(pi);
    // No reference means an empty value was written, which is a success.
    if (n == kREFERENCE_AUCUNE) return true;
    if (n == kREFERENCE_INVALIDE) return false;
    // The address of the value is registered with instance n. It must stay valid until that record
    // is read, which is why associative arrays delay such values.
    CSerialiseInstance* pcl = pclDeserialiseInstanceDynamique(pby, STAdresseInstance::ADRESSE_ANY, n,
                                                              CSerialiseInstance::INSTANCE_DINO, nullptr, nullptr);
    if (pcl == nullptr) return false;
    // Read already: the value holds it at once.
    if (CObjetDINO* pclObjet = pcl->pclGetObjetDINO()) {
      // The type comes before the content, as pclGetKind gives the holder that belongs to the type
      // just set.
      pclValeur->__SetType(111);
      pclValeur->pclGetKind()->SetValue(static_cast<const void*>(pclObjet->vpiGetObjetComposante()));
      pclValeur->SetFlags(0);
    }
    return true;
  }
  // In direct mode there are no numbered references, so this type goes on to the general path
  // below.
  if (nType == 37 && !bDirect()) {
    // A class instance's reference: the value holds the instance, at once
    // when it is built already, else once its record is read.
    const u32 n = __dwGetReferenceInstance(pi);
    if (n == kREFERENCE_AUCUNE) return true;
    if (n == kREFERENCE_INVALIDE) return false;
    CSerialiseInstance* pcl = pclDeserialiseInstanceDynamique(pby, STAdresseInstance::ADRESSE_ANY, n,
                                                              CSerialiseInstance::INSTANCE_CLASSE, nullptr, nullptr);
    if (pcl == nullptr) return false;
    if (CInstanceClasse* pclInstance = pcl->pclGetInstance()) {
      CSerialiseInstance::s_SetAnyInstance(*pclValeur, pclInstance);
    }
    return true;
  }
  if (nType == 34) {
    const char* pszType = pi->vpszGetAttribut("arrayType");
    // An empty arrayType is treated like a missing one, and the prefixed name is tried next.
    if (pszType == nullptr || pszType[0] == '\0') pszType = pi->vpszGetAttribut("SOAP_ENC:arrayType");
    std::string sNom = pszType != nullptr ? pszType : "";
    // Keeps the element type only: "xs[5]" gives "xs". Without a bracket find returns npos and the
    // whole name is kept. The dimensions are read again later by vbDeserialiseTableau_USC.
    sNom = sNom.substr(0, sNom.find('['));
    const int nElement = nTypeDeNom(sNom.c_str());
    auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
    // This reference is the one handed to the face below.
    pclTableau->AddRef();
    // An unknown element type makes the method return false, yet the value still receives an
    // array, left empty.
    bool b = nElement != 0;
    if (b) {
      pclTableau->SetTypeElement(CTypeCommun(static_cast<u16>(nElement)));
      INoeudXML* piAncien = __piEchange(pi);
      const bool bAvance = m_bAvanceConteneur;
      // pi may be the cursor of a calling loop, and moving on from the array would move that
      // cursor too. The former setting is put back because the enclosing container may still need
      // it.
      m_bAvanceConteneur = false;
      b = vbDeserialiseTableau_USC(pclTableau);
      m_bAvanceConteneur = bAvance;
      __Restaure(piAncien);
    }
    // The face takes over the array's reference; the value its own on the face.
    auto* piFace = new CFaceTableauVariant(pclTableau);
    pclValeur->__SetType(CObjetAny::kTYPE_OBJET, 0);
    pclValeur->pclGetKind()->SetValue(static_cast<IObjetBase*>(piFace));
    pclValeur->SetFlags(0);
    // Gives up the creation reference once the value holds its own; releasing earlier could
    // destroy the face.
    piFace->vRelease();
    return b;
  }
  STNoeud stTexte(pi->vpiGetFils(0, INoeudXML::kTEXTE));
  // An element without text: with a type, an empty string is cast to it so that the value keeps
  // that type; without one, the value stays as it was reset. The result of the cast is not looked
  // at.
  if (stTexte.pi == nullptr) {
    if (nType != 0) {
      const CXYString<wchar_t> s;
      pclValeur->__SetType(16);
      pclValeur->pclGetKind()->SetValue(&s);
      pclValeur->SetFlags(0);
      pclValeur->__nCastTo(static_cast<u16>(nType), nullptr, 1);
    }
    return true;
  }
  // Text without a known type is kept whole, as a Unicode string.
  if (nType == 0) {
    const CXYString<wchar_t> s = pi->sGetTexteComplet(1);
    pclValeur->__SetType(16);
    pclValeur->pclGetKind()->SetValue(&s);
    pclValeur->SetFlags(0);
    return true;
  }
  // The text is read into a slot of its exact type, then converted to the variant. The level
  // purges the slot on every return below, after the temporary reading declared next has ended,
  // since locals are destroyed in reverse order.
  STNiveau st(m_pclVM);
  const CLectureTemporaire clTemporaire(*this);  // the slot is let go of on return
  const CTypeCommun clType(static_cast<u16>(nType));
  st.cl.clGetType() = clType;
  // Several readers look at what the slot holds before they write, and pointer types take null as
  // "nothing held yet", so the slot must start at zero.
  std::memset(st.cl.pbyGetValeur(), 0, 32);
  switch (__eDeserialiseBalise(pi, st.cl.pbyGetValeur(), clType, kOPTION_DECIMAL_POINTEUR, nullptr)) {
    case 2:
      switch (CMemoireKL::eConvToAny(st.cl.pbyGetValeur(), clType, *pclValeur, 1, m_pclErreur)) {
        case CMemoireKL::ECA_FAIT: return true;
        case CMemoireKL::ECA_ECHEC: return false;
        default:
          if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, 1053, L"");
          return false;
      }
    // The type has a name but no reader: the value stays empty and the document is still accepted.
    case 1:
      return true;
    default:
      return false;
  }
}

int CSerialiseXML::__eDeserialiseBalise(INoeudXML* pi, unsigned char* pby, const CTypeCommun& clType, int nOptions,
                                        ISourceAssociation* piSource) {
  // Returns 0 for a failure, 1 for a type that has no reader (target untouched) and 2 for a value
  // read. Members accept 1, whereas array items and associative entries need 2.
  if (pi == nullptr || pby == nullptr) return 0;
  const u16 w = clType.wGetTypeMasque();
  const auto Code = [](int n) { return n < 100 ? 2 : 0; };
  // Types that need a structure or a held object are matched on the whole masked code first;
  // simple types are matched on the low byte further down.
  switch (w) {
    case 34: {
      const auto* pclDescription = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
      if (pclDescription == nullptr) return 1;
      return __bDeserialiseTableauFixe(pi, *pclDescription, pby) ? 2 : 0;
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      // The memory holds a pointer to the array object, not its items, which is the difference
      // with the fixed array above.
      return __bDeserialiseTableau(pi, static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pby))) ? 2 : 0;
    case 36:
      return __bDeserialiseInstanceStructure(pi, pby, clType, 0) ? 2 : 0;
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      return __bDeserialiseInstanceStructure(pi, pby, clType, 1) ? 2 : 0;
    case 37:
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR:
      // The cast may give null; the method then still works for a variable that already holds an
      // instance, and fails if one has to be created.
      return __bDeserialiseInstanceClasse(pi, pby, dynamic_cast<CKLClass*>(clType.pclGetTypeStructure()), piSource)
                 ? 2
                 : 0;
    case 62:
      return __bDeserialiseTableauAssociatif(pi, static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pby))) ? 2 : 0;
    case 113:
      return __bDeserialiseConteneur(pi, static_cast<CObjetConteneur*>(CMemoireKL::s_pLitPointeur(pby))) ? 2 : 0;
    case 111:
    case 133:
    case 4207:
      return __bDeserialiseInstanceDINO(pi, pby, dynamic_cast<CClasseDINOExec*>(clType.pclGetTypeStructure()),
                                        nOptions)
                 ? 2
                 : 0;
    default:
      break;
  }
  // Wide codes are refused before the low byte is taken, or they would pass for an unrelated
  // simple type. The two exceptions end in 128 and 129 (0x180 & 0xFF = 128), the date and time
  // kept as 8-bit text.
  if (w > 0xFF && w != 0x180 && w != 0x181) return 1;
  const u8 nCode = static_cast<u8>(w & 0xFF);
  switch (nCode) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14: {
      const CXYString<wchar_t> s = pi->sGetTexte();
      // The error object is not passed for numbers, so a failed conversion is reported by the
      // return code alone.
      return Code(CVM::s_nConvertirDepassement(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, nullptr));
    }
    case 13: {
      const CXYString<wchar_t> s = pi->sGetTexte();
      // See kOPTION_DECIMAL_POINTEUR: both ways start from the same text and differ only in how
      // the target is written.
      if ((nOptions & kOPTION_DECIMAL_POINTEUR) != 0) {
        return Code(CVM::s_nConvertirDepassement(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur));
      }
      return CMemoireKL::bAffecteDECIMAL(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur) ? 2 : 0;
    }
    case 16: {
      const CXYString<wchar_t> s = pi->sGetTexteComplet(1);
      return Code(CMemoireKL::nAffecteDSTRW(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur));
    }
    case 17: {
      const CXYString<wchar_t> s = pi->sGetTexte();
      return CMemoireKL::bAffecteCARA(&s, CTypeCommun(16), pby, 0, nullptr, m_pclVM, m_pclErreur) ? 2 : 0;
    }
    case 81: {
      const CXYString<wchar_t> s = pi->sGetTexte();
      return CMemoireKL::bAffecteCARW(&s, CTypeCommun(16), pby, 0, nullptr, m_pclVM, m_pclErreur) ? 2 : 0;
    }
    case 19: case 23: {
      const CXYString<wchar_t> s = pi->sGetTexteComplet(1);
      return Code(CMemoireKL::nAffecteDSTRA(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur));
    }
    case 21: {
      const CXYString<wchar_t> s = pi->sGetTexteComplet(1);
      return Code(CMemoireKL::nAffectePASCAL(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur));
    }
    case 22: {
      const CXYString<wchar_t> s = pi->sGetTexteComplet(1);
      return Code(CMemoireKL::nAffecteFIXE(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur));
    }
    case 24: case 25: case 26: case 27: case 128: case 129: {
      STNoeud st(pi->vpiGetFils(0, INoeudXML::kTEXTE));
      // An element without text leaves the value as it was and counts as read.
      if (st.pi == nullptr) return 2;
      const char* psz = st.pi->vpszGetValeur();
      // 24 and 128 are one format stored in 8 wide or 8 narrow characters; 25 and 129 likewise, in
      // 9 characters. The casts must match the width of the type or the reader would write past
      // the variable.
      switch (nCode) {
        case 24: return bConv_XML_DATE(psz, reinterpret_cast<wchar_t*>(pby), 8) ? 2 : 0;
        case 128: return bConv_XML_DATE(psz, reinterpret_cast<char*>(pby), 8) ? 2 : 0;
        case 25: return bConv_XML_HEURE(psz, reinterpret_cast<wchar_t*>(pby), 9) ? 2 : 0;
        case 129: return bConv_XML_HEURE(psz, reinterpret_cast<char*>(pby), 9) ? 2 : 0;
        case 26: return bConv_XML_DATEHEURE(psz, reinterpret_cast<CDateTimeBase*>(pby)) ? 2 : 0;
        default: return bConv_XML_DUREE(psz, reinterpret_cast<CDureeBase*>(pby)) ? 2 : 0;
      }
    }
    case 28: {
      STNoeud st(pi->vpiGetFils(0, INoeudXML::kTEXTE));
      if (st.pi != nullptr) __bDeserialiseBIN(st.pi->vpszGetValeur(), pby, clType);
      return 2;
    }
    case 30:
      return __bDeserialiseImage(pi, pby) ? 2 : 0;
    case 31:
      return __bDeserialiseVariant(pi, pby) ? 2 : 0;
    case 135:
    case 136:
      return __eDeserialiseEnumeration(pi->sGetTexte(), pby, clType);
    case 150:
      return __bDeserialisePoint(pi, pby, 2) ? 2 : 0;
    case 151:
      return __bDeserialisePoint(pi, pby, 4) ? 2 : 0;
    default:
      // Not an error by itself: a member of such a type keeps its value, but an array of them is
      // refused.
      return 1;
  }
}

int CSerialiseXML::__eDeserialiseAttribut(IAttributXML* pi, unsigned char* pby, const CTypeCommun& clType) {
  if (pi == nullptr || pby == nullptr) return 0;
  const u16 w = clType.wGetTypeMasque();
  // An attribute carries a single text, so only simple types are read from it. Structures, arrays,
  // instances, images, variants and points give 1, and the member keeps its value.
  if (w > 0xFF) return 1;
  const auto Code = [](int n) { return n < 100 ? 2 : 0; };
  const u8 nCode = static_cast<u8>(w & 0xFF);
  switch (nCode) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 14: {
      const CXYString<wchar_t> s = pi->sGetValeur();
      return Code(CVM::s_nConvertirDepassement(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, nullptr));
    }
    case 13: {
      const CXYString<wchar_t> s = pi->sGetValeur();
      return CMemoireKL::bAffecteDECIMAL(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur) ? 2 : 0;
    }
    case 16: case 17: case 19: case 21: case 22: case 23: case 81: {
      const CXYString<wchar_t> s = pi->sGetValeur();
      switch (nCode) {
        case 16: return Code(CMemoireKL::nAffecteDSTRW(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur));
        case 17: return CMemoireKL::bAffecteCARA(&s, CTypeCommun(16), pby, 0, nullptr, m_pclVM, m_pclErreur) ? 2 : 0;
        case 81: return CMemoireKL::bAffecteCARW(&s, CTypeCommun(16), pby, 0, nullptr, m_pclVM, m_pclErreur) ? 2 : 0;
        case 21: return Code(CMemoireKL::nAffectePASCAL(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur));
        case 22: return Code(CMemoireKL::nAffecteFIXE(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur));
        // Codes 19 and 23, the two left of the outer case.
        default: return Code(CMemoireKL::nAffecteDSTRA(&s, CTypeCommun(16), pby, clType, 0, nullptr, m_pclVM, m_pclErreur));
      }
    }
    case 24: return bConv_XML_DATE(pi->vpszGetValeur(), reinterpret_cast<wchar_t*>(pby), 8) ? 2 : 0;
    case 128: return bConv_XML_DATE(pi->vpszGetValeur(), reinterpret_cast<char*>(pby), 8) ? 2 : 0;
    case 25: return bConv_XML_HEURE(pi->vpszGetValeur(), reinterpret_cast<wchar_t*>(pby), 9) ? 2 : 0;
    case 129: return bConv_XML_HEURE(pi->vpszGetValeur(), reinterpret_cast<char*>(pby), 9) ? 2 : 0;
    case 26: return bConv_XML_DATEHEURE(pi->vpszGetValeur(), reinterpret_cast<CDateTimeBase*>(pby)) ? 2 : 0;
    case 27: return bConv_XML_DUREE(pi->vpszGetValeur(), reinterpret_cast<CDureeBase*>(pby)) ? 2 : 0;
    case 28: return __bDeserialiseBIN(pi->vpszGetValeur(), pby, clType) ? 2 : 0;
    case 135: case 136: return __eDeserialiseEnumeration(pi->sGetValeur(), pby, clType);
    default: return 1;
  }
}

// ---- Members and base classes ------------------------------------------------------------------------------------

bool CSerialiseXML::vbAvantDeserialiseClasse(CKLClass* pclClasse) { return _bConstruitDescriptionClasse(pclClasse); }

bool CSerialiseXML::vbDeserialiseMembre(int nMembre, unsigned char* pbyMembre, ISourceAssociation* piSource) {
  // nMembre is an index into the members of the current class, so the current class must be the
  // one being read. That is why every method that goes into another class sets it back afterwards.
  CSerialiseClasse* pcl = pclGetClasseCourante();
  const auto* pst = pcl != nullptr ? pcl->m_clMembres.pstGetReel(nMembre) : nullptr;
  if (pst == nullptr || pst->pclReel == nullptr) return false;
  CInfoMembre& clMembre = *pst->pclReel;
  const bool bAttribut = CSerialiseClasse::s_bAttributXML(&clMembre);
  // In direct mode an attribute member is looked for only among the attributes. Outside it, an
  // element of the name comes first and the attribute is the second choice.
  if (!(bDirect() && bAttribut)) {
    INoeudXML* pi = nullptr;
    if (m_bNomUTF8) pi = __piGetElement(CInfoSerialisation::s_pszGetNomXML(clMembre, CInfoSerialisation::ENCODAGE_UTF8));
    if (pi == nullptr) {
      // The Windows-1252 name as the loading's repair left it in the
      // document.
      std::string s = CInfoSerialisation::s_pszGetNomXML(clMembre, CInfoSerialisation::ENCODAGE_1252);
      // A 1252 name with an accent is not valid UTF-8, so the same repair changes it as it changed
      // the document: both sides become "caf_" and match.
      s_RepareUTF8(s.data(), s.size());
      pi = __piGetElement(s.c_str());
    }
    if (pi != nullptr) {
      const int e = __eDeserialiseBalise(pi, pbyMembre, clMembre.clType, 0, piSource);
      pi->vRelease();
      // Code 1 passes, so a member whose type cannot be read does not stop the rest of the class.
      return e != 0;
    }
  }
  if (bAttribut && m_piCourant != nullptr) {
    IAttributXML* pi =
        m_piCourant->vpiGetAttributXML(CInfoSerialisation::s_pszGetNomXML(clMembre, CInfoSerialisation::ENCODAGE_UTF8));
    if (pi != nullptr) {
      const int e = __eDeserialiseAttribut(pi, pbyMembre, clMembre.clType);
      pi->vRelease();
      return e != 0;
    }
  }
  return true;
}

bool CSerialiseXML::vbDeserialiseClasseBase(int, CKLClass* pclBase, unsigned char* pbyBase,
                                            ISourceAssociation* piSource) {
  if (pclBase == nullptr) return false;
  INoeudXML* pi = nullptr;
  // Outside direct mode the base's members may sit in an element named after the base class. In
  // direct mode, or when that element is missing, they are looked up in the current element along
  // with the derived class's own.
  if (!bDirect()) {
    if (m_bNomUTF8) pi = __piGetElement(CInfoSerialisation::s_pszGetNomXML(*pclBase, CInfoSerialisation::ENCODAGE_UTF8));
    if (pi == nullptr) {
      std::string s = CInfoSerialisation::s_pszGetNomXML(*pclBase, CInfoSerialisation::ENCODAGE_1252);
      s_RepareUTF8(s.data(), s.size());
      pi = __piGetElement(s.c_str());
    }
  }
  // Reading the base changes the current class. Without the SetClasseCourante at the end, the next
  // member index of the derived class would be looked up in the base's table.
  CSerialiseClasse* pclCourante = pclGetClasseCourante();
  bool b;
  if (pi != nullptr) {
    INoeudXML* piAncien = __piEchange(pi);
    b = pclBase != nullptr && pclBase->bDeserialiseRec(this, pbyBase, piSource);
    __Restaure(piAncien);
    // Two references were held on pi: __piEchange's, dropped by __Restaure, and the one from
    // __piGetElement, dropped here.
    pi->vRelease();
  } else {
    b = pclBase != nullptr && pclBase->bDeserialiseRec(this, pbyBase, piSource);
  }
  SetClasseCourante(pclCourante);
  return b;
}

// ---- Arrays --------------------------------------------------------------------------------------------------------

bool CSerialiseXML::__bDeserialiseTableau(INoeudXML* pi, CObjetTableau* pclTableau) {
  // Declared first so that it outlives the whole reading: the access check fills it and it is
  // destroyed only when the method returns.
  XISectionCritiqueRelease clSection;
  if (CObjetTableau::s_eValideAcces(pclTableau, 3, clSection, m_pclVM, m_pclErreur) != 0) return false;
  INoeudXML* piAncien = __piEchange(pi);
  // The array is read from the caller's own node, so it must not step to the next sibling: in an
  // array of arrays the outer loop's cursor would skip an item. The flag is put back for the
  // enclosing level.
  const bool bAvance = m_bAvanceConteneur;
  m_bAvanceConteneur = false;
  const bool b = pclTableau->bDeserialise_USC(this);
  m_bAvanceConteneur = bAvance;
  __Restaure(piAncien);
  return b;
}

bool CSerialiseXML::vbDeserialiseTableau_USC(CObjetTableau* pclTableau) {
  if (pclTableau == nullptr || m_piCourant == nullptr) return false;
  // The former content goes before the document is checked, so a refused document does not bring
  // it back.
  pclTableau->LibereTout_USC(m_pclVM);
  std::vector<i64> tabDim;
  bool bAttribut = false;
  if (!bDirect()) {
    const char* psz = m_piCourant->vpszGetAttribut("arrayType");
    if (psz == nullptr) psz = m_piCourant->vpszGetAttribut("SOAP_ENC:arrayType");
    if (psz != nullptr) {
      bAttribut = true;
      bool bCrochet = false;
      bLitDimensions(psz, tabDim, bCrochet);
      // anDim below holds 10 dimensions.
      if (tabDim.size() > 10) return __bErreurInterne();
      for (i64 n : tabDim) {
        if (n < 0 || n > 0x7FFFFFFF) return __bErreurInterne();
      }
    }
  }
  // The child elements, counted.
  int nEnfants = 0;
  {
    // Counted with a separate cursor, as vbSuivant moves the node it is called on.
    STNoeud st(m_piCourant->vpiGetFils(0, INoeudXML::kELEMENT));
    if (st.pi != nullptr) {
      do {
        ++nEnfants;
      } while (st.pi->vbSuivant(INoeudXML::kELEMENT, 0));
    }
  }
  // Without the attribute the array has one dimension, as long as its number of children. With the
  // attribute, the written dimensions stand even when fewer children follow.
  if (!bAttribut) tabDim.assign(1, nEnfants);
  int anDim[10] = {};
  i64 nTotal = tabDim.empty() ? 0 : 1;
  // Checked after each factor: the total stays below 2^31 before every product, so the 64-bit
  // product cannot overflow. "[65536,65536]" gives 4294967296 and is refused before anything is
  // allocated.
  for (std::size_t i = 0; i < tabDim.size(); ++i) {
    anDim[i] = static_cast<int>(tabDim[i]);
    nTotal *= tabDim[i];
    if (nTotal > 0x7FFFFFFF) return __bErreurInterne();
  }
  // Brackets without a number leave tabDim empty: nothing is allocated, the total is 0, and a
  // single child is enough for refusal.
  if (!tabDim.empty() &&
      !pclTableau->bAllocDynamique(static_cast<int>(tabDim.size()), anDim, pclTableau->eGetGenre(), nullptr, 1,
                                   m_pclVM, m_pclErreur)) {
    return false;
  }
  // Never past the allocated count.
  if (nEnfants > nTotal) return __bErreurInterne();
  const CTypeCommun& clType = pclTableau->clGetTypeElement();
  const int nTaille = pclTableau->nGetTailleElement();
  STNoeud st(m_piCourant->vpiGetFils(0, INoeudXML::kELEMENT));
  // Children fill the storage in document order, whatever the number of dimensions: "[2,3]" gives
  // 6 places, and the sixth child goes to byte offset 5 * nTaille. With fewer children the last
  // places stay as the allocation left them.
  for (i64 i = 0; st.pi != nullptr; ++i) {
    if (__eDeserialiseBalise(st.pi, pclTableau->pbyGetStockage() + i * nTaille, clType, 0, nullptr) != 2) {
      return __bErreurInterne();
    }
    if (!st.pi->vbSuivant(INoeudXML::kELEMENT, 0)) break;
  }
  // Only when the array was entered from outside this class's nested readers, and only on success;
  // a failed reading leaves the position on the array.
  if (m_bAvanceConteneur) __AvanceCourant();
  return true;
}

bool CSerialiseXML::__bDeserialiseElementTableauFixe(const CKLCommunArray& clDescription, unsigned char* pby) {
  // The caller has made the array's element current and guarantees that it is not null.
  const char* psz = m_piCourant->vpszGetAttribut("arrayType");
  if (psz == nullptr || psz[0] == '\0') psz = m_piCourant->vpszGetAttribut("SOAP_ENC:arrayType");
  std::vector<i64> tabDim;
  bool bCrochet = false;
  bLitDimensions(psz, tabDim, bCrochet);
  // A fixed array must state its dimensions; a missing attribute ends here too, as bLitDimensions
  // then finds no bracket.
  if (!bCrochet) return __bErreurInterne();
  if (tabDim.size() > static_cast<std::size_t>(clDescription.nGetNbDim())) return __bErreurInterne();
  for (std::size_t k = 0; k < tabDim.size(); ++k) {
    // The storage belongs to the declaration and cannot be resized, so each stated dimension must
    // equal the declared one. For a declared 2 by 3, "[2,3]" passes and "[3,2]" is refused
    // although both count 6. Fewer dimensions than declared are accepted, as only those present
    // are compared.
    if (tabDim[k] < 0 || tabDim[k] > 0x7FFFFFFF || tabDim[k] != clDescription.nGetDim(static_cast<int>(k))) {
      return __bErreurInterne();
    }
  }
  i64 nTotal = clDescription.nGetNbDim() > 0 ? 1 : 0;
  for (int i = 0; i < clDescription.nGetNbDim(); ++i) nTotal *= clDescription.nGetDim(i);
  const CTypeCommun& clType = clDescription.clGetTypeElement();
  const int nTaille = clDescription.nGetTailleElement();
  STNoeud st(m_piCourant->vpiGetFils(0, INoeudXML::kELEMENT));
  for (i64 i = 0; st.pi != nullptr; ++i) {
    // Never past the declared count.
    if (i >= nTotal) return __bErreurInterne();
    if (__eDeserialiseBalise(st.pi, pby + i * nTaille, clType, 0, nullptr) != 2) return __bErreurInterne();
    if (!st.pi->vbSuivant(INoeudXML::kELEMENT, 0)) break;
  }
  return true;
}

bool CSerialiseXML::__bDeserialiseTableauFixe(INoeudXML* pi, const CKLCommunArray& clDescription, unsigned char* pby) {
  // Kept apart from the reading itself, so that its many early returns all come back through
  // __Restaure.
  INoeudXML* piAncien = __piEchange(pi);
  const bool b = __bDeserialiseElementTableauFixe(clDescription, pby);
  __Restaure(piAncien);
  return b;
}

// ---- Associative arrays and containers ----------------------------------------------------------------------------

bool CSerialiseXML::__bDeserialiseTableauAssociatif(INoeudXML* pi, CObjetAssociatif* pclTableau) {
  if (pclTableau == nullptr) return false;
  INoeudXML* piAncien = __piEchange(pi);
  const bool bAvance = m_bAvanceConteneur;
  // Same reason as for arrays: the node is shared with the caller's loop.
  m_bAvanceConteneur = false;
  const bool b = vbDeserialiseTableauAssociatif(pclTableau);
  m_bAvanceConteneur = bAvance;
  __Restaure(piAncien);
  return b;
}

bool CSerialiseXML::vbDeserialiseTableauAssociatif(CObjetAssociatif* pclTableau) {
  if (pclTableau == nullptr || m_piCourant == nullptr) return false;
  pclTableau->SupprimeTout(m_pclVM);
  int nEnfants = 0;
  {
    STNoeud st(m_piCourant->vpiGetFils(0, INoeudXML::kELEMENT));
    if (st.pi != nullptr) {
      do {
        ++nEnfants;
      } while (st.pi->vbSuivant(INoeudXML::kELEMENT, 0));
    }
  }
  // Prepared from the number of children, one entry for each item element.
  pclTableau->PrepareTableauDeserialisation(nEnfants);
  // The entries are in one block, which moves when the table grows past
  // what was prepared: values that may leave a reference waiting at their
  // address are read once every entry is in.
  const bool bApres = _s_bPeutReferencer(pclTableau->clGetTypeElement());
  // Holds the delayed values as an index and a node. The destructor gives back the nodes on every
  // exit, also when a later item is refused.
  struct STApres {
    std::vector<std::pair<int, INoeudXML*>> tab;
    ~STApres() {
      for (auto& st : tab) st.second->vRelease();
    }
  } tabApres;
  STNoeud st(m_piCourant->vpiGetFils(0, INoeudXML::kELEMENT));
  while (st.pi != nullptr) {
    // The form is strict: each child is an "item" whose first child element is "key".
    if (std::strcmp(st.pi->vpszGetNom(), "item") != 0) return __bErreurInterne();
    STNoeud stCle(st.pi->vpiGetFils(0, INoeudXML::kELEMENT));
    if (stCle.pi == nullptr || std::strcmp(stCle.pi->vpszGetNom(), "key") != 0) return __bErreurInterne();
    CAny clCle;
    {
      // The key is a local variable about to disappear, so no reference may be left waiting at its
      // address. The block ends this temporary reading before the key is used for the insertion.
      const CLectureTemporaire clTemporaire(*this);
      if (__eDeserialiseBalise(stCle.pi, reinterpret_cast<unsigned char*>(&clCle), CTypeCommun(31), 0, nullptr) != 2) {
        return __bErreurInterne();
      }
    }
    unsigned char* pby = pclTableau->pbyInsereElement(clCle, m_pclVM, m_pclErreur);
    if (pby == nullptr) return false;
    // The second child element is the value, whatever its name. If there is none, the entry stays
    // as the insertion made it.
    INoeudXML* piValeur = st.pi->vpiGetFils(1, INoeudXML::kELEMENT);
    if (bApres && piValeur != nullptr) {
      // Read once every entry is in (kept with its reference).
      int nIndice = -1;
      // The index is kept and not pby, since a later insertion may move the block and leave the
      // address pointing at old memory.
      if (!_s_bIndiceEntree(*pclTableau, pby, nIndice)) {
        piValeur->vRelease();
        return false;
      }
      // The node's reference passes to tabApres, which is why no STNoeud guards it on this path.
      tabApres.tab.push_back({nIndice, piValeur});
    } else {
      STNoeud stValeur(piValeur);
      if (stValeur.pi != nullptr &&
          __eDeserialiseBalise(stValeur.pi, pby, pclTableau->clGetTypeElement(), 0, nullptr) != 2) {
        return __bErreurInterne();
      }
    }
    if (!st.pi->vbSuivant(INoeudXML::kELEMENT, 0)) break;
  }
  // Nothing is inserted any more, so addresses taken now stay good for the references that are
  // registered at them.
  for (const auto& stValeur : tabApres.tab) {
    unsigned char* pby = pclTableau->pbyGetValeur(stValeur.first);
    if (__eDeserialiseBalise(stValeur.second, pby, pclTableau->clGetTypeElement(), 0, nullptr) != 2) {
      return __bErreurInterne();
    }
  }
  if (m_bAvanceConteneur) __AvanceCourant();
  return true;
}

bool CSerialiseXML::__bDeserialiseConteneur(INoeudXML* pi, CObjetConteneur* pclConteneur) {
  if (pclConteneur == nullptr) return false;
  INoeudXML* piAncien = __piEchange(pi);
  const bool bAvance = m_bAvanceConteneur;
  m_bAvanceConteneur = false;
  const bool b = vbDeserialiseConteneur(pclConteneur);
  m_bAvanceConteneur = bAvance;
  __Restaure(piAncien);
  return b;
}

bool CSerialiseXML::vbDeserialiseConteneur(CObjetConteneur* pclConteneur) {
  if (pclConteneur == nullptr || m_piCourant == nullptr) return false;
  if (!pclConteneur->vbSupprimeTout(m_pclVM, m_pclErreur)) return false;
  {
    // The container drives the reading through this cursor. The block ends it before the current
    // element moves on.
    CDeserialiseConteneurXML cl(*this, m_piCourant);
    if (!pclConteneur->vbDeserialiseElement(cl, m_pclVM, m_pclErreur)) return false;
  }
  if (m_bAvanceConteneur) __AvanceCourant();
  return true;
}

// ---- Structures, instances and component objects ------------------------------------------------------------------

bool CSerialiseXML::__bDeserialiseInstanceStructure(INoeudXML* pi, unsigned char* pby, const CTypeCommun& clType,
                                                    signed char bDynamique) {
  // With bDynamique 0, pby is the structure's own memory; with 1 it is a variable that holds a
  // pointer to a structure object.
  auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
  if (pclClasse == nullptr) return false;
  if (!bDirect()) {
    const u32 n = __dwGetReferenceInstance(pi);
    if (n == kREFERENCE_INVALIDE) return __bErreurInterne();
    // The content is in the numbered record of the instance section, not in this element.
    if (n != kREFERENCE_AUCUNE) return _bDeserialiseInstanceStructure(n, pby, bDynamique, pclClasse);
  }
  STNoeud stFils(pi->vpiGetFils(0, INoeudXML::kELEMENT));
  if (stFils.pi == nullptr) {
    // An inline structure cannot be absent, so an element without children is an error. A dynamic
    // one can be null, and its variable is emptied.
    if (bDynamique == 0) return __bErreurInterne();
    CSerialiseInstance::s_VideReference(pby, CTypeCommun::kTYPE_STRUCTURE_DYN, nullptr, m_pclVM);
    return true;
  }
  unsigned char* pbyDonnees = pby;
  if (bDynamique != 0) {
    auto* pclStructure = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pby));
    // A structure already held is read over in place, so its members without an element keep their
    // values. A new one is stored in the variable before it is read and stays there if the reading
    // fails.
    if (pclStructure == nullptr) {
      pclStructure = CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, m_pclVM, m_pclErreur);
      if (pclStructure == nullptr) return false;
      CMemoireKL::s_EcritPointeur(pby, pclStructure);
    }
    pbyDonnees = pclStructure->pbyGetMemoire();
  }
  // Saved for the class that contains this structure, whose remaining members are still to be
  // read.
  CSerialiseClasse* pclCourante = pclGetClasseCourante();
  INoeudXML* piAncien = __piEchange(pi);
  const bool b = pclClasse->bFonctionDeserialise(this, pbyDonnees, nullptr);
  __Restaure(piAncien);
  SetClasseCourante(pclCourante);
  return b;
}

bool CSerialiseXML::__bDeserialiseInstanceClasse(INoeudXML* pi, unsigned char* pby, CKLClass* pclClasse,
                                                 ISourceAssociation* piSource) {
  if (!bDirect()) {
    const u32 n = __dwGetReferenceInstance(pi);
    if (n == kREFERENCE_INVALIDE) return __bErreurInterne();
    if (n != kREFERENCE_AUCUNE) return _bDeserialiseInstanceClasse(n, pby, pclClasse, piSource);
  }
  STNoeud stFils(pi->vpiGetFils(0, INoeudXML::kELEMENT));
  // No reference and no children is how a null instance reads: the variable is emptied and the
  // reading succeeds.
  if (stFils.pi == nullptr) {
    CSerialiseInstance::s_VideReference(pby, 37, piSource, m_pclVM);
    return true;
  }
  auto* pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby));
  if (pclInstance == nullptr) {
    if (pclClasse == nullptr) return false;
    // Without a VM the class builds the instance itself.
    CInstanceClasse* pclNouvelle = m_pclVM != nullptr ? m_pclVM->pclAlloueInstanceClasse(pclClasse)
                                                      : pclClasse->pclInitInstance(1, L"", nullptr, m_pclErreur);
    if (pclNouvelle == nullptr) return false;
    // The variable takes its reference first; only then is the one from the creation given up. In
    // the reverse order the instance could be destroyed before it is stored.
    CSerialiseInstance::s_ReferenceDirecte(pby, pclNouvelle, piSource, m_pclVM);
    CKLClass::s_bLibereInstance(pclNouvelle, 0, m_pclVM);
    pclInstance = pclNouvelle;
  }
  CSerialiseClasse* pclCourante = pclGetClasseCourante();
  INoeudXML* piAncien = __piEchange(pi);
  // The class of the instance held, which may be derived from the declared one; its members are
  // the ones to read.
  CKLClass* pclReelle = pclInstance->pclGetClasse();
  const bool b = pclReelle != nullptr && pclReelle->bFonctionDeserialise(this, pclInstance->pbyGetMembres(), piSource);
  __Restaure(piAncien);
  SetClasseCourante(pclCourante);
  return b;
}

bool CSerialiseXML::__bDeserialiseInstanceDINO(INoeudXML* pi, unsigned char* pby, CClasseDINOExec* pclClasse,
                                               int nOptions) {
  if ((nOptions & kOPTION_SANS_DINO) != 0) return false;
  // Unlike for structures and classes, the reference is looked at in direct mode as well.
  const u32 n = __dwGetReferenceInstance(pi);
  if (n == kREFERENCE_INVALIDE) return __bErreurInterne();
  auto* pcl = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby));
  if (n == kREFERENCE_AUCUNE) {
    // An object that wrote its own text inside the element reads it back
    // in place; otherwise the object the variable held is let go.
    if (pcl != nullptr && pcl->bSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_XML)) {
      STNoeud stElement(pi->vpiGetFils(0, INoeudXML::kELEMENT));
      STNoeud stTexte(pi->vpiGetFils(0, INoeudXML::kTEXTE));
      if (stElement.pi != nullptr || stTexte.pi != nullptr) {
        INoeudXML* piAncien = __piEchange(pi);
        const bool b = vbDeserialiseSpecifique(pcl);
        __Restaure(piAncien);
        return b;
      }
    }
    // The variable is emptied before the object is let go, so it does not point at an object that
    // may be destroyed during the call.
    CMemoireKL::s_EcritPointeur(pby, nullptr);
    if (pcl != nullptr) pcl->LibereReference(m_pclVM);
    return true;
  }
  // A variable declared without a precise class still gives one through the object it holds. Null
  // may remain, and is passed on.
  if (pclClasse == nullptr && pcl != nullptr) pclClasse = pcl->vpclGetClasseDINO();
  return pclDeserialiseInstanceDynamique(pby, STAdresseInstance::ADRESSE_REFERENCE, n,
                                         CSerialiseInstance::INSTANCE_DINO, pclClasse, nullptr) != nullptr;
}

bool CSerialiseXML::__bDeserialiseImage(INoeudXML* pi, unsigned char* pby) {
  // Only the image's name is in the document. A new memo is made rather than renaming the former
  // one, which other holders may share.
  auto* pclMemo = new CKLMemoImage();
  pclMemo->dwAddRef();
  const CXYString<wchar_t> s = pi->sGetTexte();
  pclMemo->SetNomImage(s.pszGet());
  auto* pclAncien = static_cast<CKLMemoImage*>(CMemoireKL::s_pLitPointeur(pby));
  CMemoireKL::s_EcritPointeur(pby, pclMemo);  // the memory takes the reference
  // Released after the new pointer is in place; the former value may be null on a first reading.
  if (pclAncien != nullptr) pclAncien->dwRelease();
  return true;
}

int CSerialiseXML::__eDeserialiseEnumeration(const CXYString<wchar_t>& s, unsigned char* pby,
                                             const CTypeCommun& clType) {
  const auto* pclType = static_cast<const CEnumerationCombinaisonExec*>(clType.pGetExtra());
  // Code 135 is an enumeration; the only other code sent here, 136, is a combination. The
  // dynamic_cast gives null for a missing or mismatched description, and the result is then 0.
  if ((clType.wGetTypeMasque() & 0xFF) == 135) {
    const auto* pcl = dynamic_cast<const CEnumerationExecCommun*>(pclType);
    return pcl != nullptr && pcl->bAffecteChaineGenerique(pby, s.pszGet(), 0, m_pclErreur) ? 2 : 0;
  }
  const auto* pcl = dynamic_cast<const CCombinaisonExecCommun*>(pclType);
  return pcl != nullptr && pcl->bAffecteChaineGenerique(pby, s.pszGet(), 1, m_pclErreur) ? 2 : 0;
}

void CSerialiseXML::vDeserialiseComposante(CSimpleBuffer* pclBuffer) {
  if (m_piCourant != nullptr && pclBuffer != nullptr) m_piCourant->vLitComposante(pclBuffer);
}

bool CSerialiseXML::vbDeserialiseSpecifique(CObjetDINO* pclObjet) {
  IObjetComposante* pi = pclObjet != nullptr ? pclObjet->vpiGetObjetComposante() : nullptr;
  return pi != nullptr && pi->vbDeserialise(this, m_pclErreur);
}

// ---- The instance section -------------------------------------------------------------------------------------

bool CSerialiseXML::_vbDeserialiseInstance() {
  // In this section vbApresDeserialiseInstance moves to the next record. A container that also
  // moved on would make it skip one.
  m_bAvanceConteneur = false;
  return CSerialise::_vbDeserialiseInstance();
}

int CSerialiseXML::veLitEnteteStructureInstanceSuivante(int nNumero) {
  if (bDirect()) return 2;
  if (m_piCourant == nullptr) return 0;
  const u32 n = __dwGetIdentifiantInstance(m_piCourant);
  // Returns 2 to read this element, 1 when it carries another number and 0 when no element is
  // left. With 4 awaited, "id4" gives 2, "id7" gives 1, and an element without an id gives 2,
  // being taken in document order.
  return n == kREFERENCE_INVALIDE || n == static_cast<u32>(nNumero) ? 2 : 1;
}

int CSerialiseXML::veGetClasseInstanceSuivante(CKLClass*& pclClasse, int nNumero, CKLClass* pclAttendue) {
  pclClasse = nullptr;
  if (m_piCourant == nullptr) return 0;
  const u32 n = __dwGetIdentifiantInstance(m_piCourant);
  // Same rule as for structures: another instance's record gives 1 and pclClasse stays null.
  if (n != kREFERENCE_INVALIDE && n != static_cast<u32>(nNumero)) return 1;
  // The lookup by name needs the awaited class's context. Without an awaited class no name is
  // tried and the method returns 0.
  CContexteExecution* pclContexte = pclAttendue != nullptr ? pclAttendue->vpclGetContexteExecution() : nullptr;
  const char* pszNom = m_piCourant->vpszGetNom();
  if (pclContexte != nullptr) {
    // The bytes of the element name are read both ways, since the document may carry names of
    // either encoding.
    const CXYString<wchar_t> sUTF8 = UTF8_To_CWString(pszNom);
    const CXYString<wchar_t> s1252 = PCASTR_To_CWString(pszNom, 1252);
    // The names as they stand, then qualified by the "ctx" attribute (the
    // logical name of the code that owns the class).
    std::vector<std::wstring> tabNom = {sUTF8.pszGet(), s1252.pszGet()};
    const char* pszCtx = m_piCourant->vpszGetAttribut("ctx");
    if (pszCtx != nullptr && pszCtx[0] != '\0') {
      const CXYString<wchar_t> sCtx = UTF8_To_CWString(pszCtx);
      // With ctx "A" and an element "B" the name tried is "A.B", after the plain "B". An
      // unqualified match therefore wins.
      tabNom.push_back(std::wstring(sCtx.pszGet()) + L"." + sUTF8.pszGet());
      tabNom.push_back(std::wstring(sCtx.pszGet()) + L"." + s1252.pszGet());
    }
    for (const std::wstring& sNom : tabNom) {
      CKLCommunClass* pcl = pclContexte->pclGetClasse(sNom.c_str(), m_pclVM, m_pclErreur);
      if (auto* pclKL = dynamic_cast<CKLClass*>(pcl)) {
        // Names tried before this one may have left an error although the class was found in the
        // end.
        if (m_pclErreur != nullptr) m_pclErreur->RAZ();
        pclClasse = pclKL;
        return 2;
      }
    }
  }
  // No name matched: the class that the reference asked for is used, and the errors of the failed
  // lookups are cleared.
  if (pclAttendue != nullptr) {
    if (m_pclErreur != nullptr) m_pclErreur->RAZ();
    pclClasse = pclAttendue;
    return 2;
  }
  return 0;
}

bool CSerialiseXML::vbApresDeserialiseInstance() {
  // Steps past the record just read, which is what lets the next header call see the following
  // one, or null at the end.
  __AvanceCourant();
  return true;
}

}  // namespace vj
