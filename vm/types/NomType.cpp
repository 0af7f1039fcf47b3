/*
 * Turns a type into the message text that names it. The full rule handles the types that a
 * description or the value itself can name more closely, and leaves the others to the simple rule,
 * which looks up the low byte of the type word in a table. The CXYString forms build the name in a
 * CTString and then convert it. Cases that look inside a value go through gpclServicesValeur,
 * which must be set by then.
 */
#include "vm/types/NomType.h"

#include <cstring>

#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

// Message numbers by base type, eight a row (the comment is the first type).
extern const u32 guTabCorrespondanceType[kNB_TYPES_NOMMES] = {
    28485, 28467, 28522, 28523, 28524, 28525, 28492, 28493,  // 0
    28494, 28495, 28474, 28510, 28512, 28511, 25525, 28491,  // 8
    28991, 28469, 28481, 28481, 28515, 28508, 28486, 28531,  // 16
    28475, 28517, 28476, 28483, 28466, 28468, 28501, 28463,  // 24
    28465, 28504, 28464, 28470, 28516, 28503, 28484, 28528,  // 32
    28514, 28526, 28499, 28527, 28500, 28473, 28496, 28489,  // 40
    28509, 28488, 28505, 0, 0, 28478, 28479, 28480,  // 48
    28490, 28498, 28482, 28507, 0, 25789, 28520, 28513,  // 56
    28497, 28506, 28487, 28507, 28529, 28471, 28477, 0,  // 64
    28997, 28463, 0, 25857, 0, 0, 0, 0,  // 72
    0, 28469, 0, 25879, 0, 0, 0, 0,  // 80
    0, 0, 0, 0, 0, 25876, 0, 0,  // 88
    0, 0, 28507, 0, 0, 0, 0, 28464,  // 96
    25525, 25551, 25552, 28503, 28503, 0, 28991, 25586,  // 104
    28464, 25608, 0, 28513, 28484, 0, 28509, 0,  // 112
    0, 28991, 28991, 28498, 25586, 28482, 28991, 28991,  // 120
    28475, 28517, 28991, 28991, 0, 25586, 28515, 25883,  // 128
    25884, 25891, 28498, 25895, 25896, 25789, 28464, 28503,  // 136
    0, 0, 25895, 0, 25883, 25884, 25931, 25932,  // 144
};
// Entry 0 is a filler here and in the next table: kinds start at 1, and the range is tested before
// indexing.
extern const u32 guTabCorrespondanceConteneur[6] = {0, 25610, 25611, 25612, 28464, 28520};
extern const u32 guTabCorrespondanceInterface[3] = {0, 28501, 25894};
extern const u32 gnTabIDNomElementKL[kNB_ELEMENTS_KL] = {25216, 25218, 25219, 25217, 25221, 25208, 25206,
                                                         25220, 25223, 25209, 25222, 25215, 25207, 25210,
                                                         25214, 25211, 25212, 25213, 25944};

namespace {

constexpr u32 kMSG_SANS_NOM = 28485;          // a type without a name of its own (and type 0)
constexpr u16 kTYPE_CHAINE_GENERIQUE = 75;     // the default string of the caller's mode
constexpr u32 kMSG_OBJET_SANS_CLASSE = 28533;  // instance, dynamic instance, object pointer without a class
constexpr u32 kMSG_STRUCTURE = 28516;          // a structure without a name
constexpr u32 kMSG_DYNAMIQUE = 28532;          // appended to dynamic structures and instances
constexpr u32 kMSG_ASSOCIATIF = 28520;
constexpr u32 kMSG_NATIF = 25586;              // a native object without a class
constexpr u32 kMSG_TABLEAU = 28464;
constexpr u32 kMSG_CONTENEUR = 25608;          // a container of no known kind

// The separators the table is followed by.
constexpr const wchar_t* kESPACE = L" ";
constexpr const wchar_t* kOUVRE = L" (";
constexpr const wchar_t* kFERME = L")";

// Empties the name first, so nothing of an earlier name remains if the load writes nothing.
void Charge(CTString* pclNom, u32 nMessage) {
  pclNom->Vide();
  DLLRES_bLoadString(&gstMyModuleInfo0, nMessage, pclNom);
}
// Loads into a string of its own and then appends, which keeps the name built so far.
void AjouteMessage(CTString* pclNom, u32 nMessage) {
  CTString cl;
  DLLRES_bLoadString(&gstMyModuleInfo0, nMessage, &cl);
  pclNom->Add(cl.pszGet());
}

// The cast is unchecked: call this only for types whose description is a CKLCommunClass. Null when
// the descriptor has no description.
const CKLCommunClass* pclClasse(const CTypeCommun& cl) {
  return static_cast<const CKLCommunClass*>(cl.pclGetTypeStructure());
}
const wchar_t* pszNomClasse(const CKLCommunClass* pcl) { return pcl != nullptr ? pcl->clGetNom().pszGet() : L""; }
// pValeur is the address of the value's memory, which itself holds the object's pointer. Copying
// the bytes out needs no alignment of that memory.
void* pObjetValeur(const void* pValeur) {
  if (pValeur == nullptr) return nullptr;
  void* p;
  std::memcpy(&p, pValeur, sizeof p);
  return p;
}

}  // namespace

// Aliases are folded before the mode is applied, so they can become generic too: 110 becomes 16,
// then 75 under NCAU_UNICODE (message 25857), but stays 16 under NCAU_AUCUN (message 28991).
void RemplitNomTypeKL(CTString* pclNom, u16 wType, ENomChaineAnsiUnicode eMode) {
  if (wType == 18) wType = 19;
  if (wType == 110) wType = 16;
  if ((wType == 16 && eMode == NCAU_UNICODE) || (wType == 19 && eMode == NCAU_ANSI)) wType = kTYPE_CHAINE_GENERIQUE;
  // Only the low byte selects the entry: 0x1022 gives 34, message 28464. Bytes from 152 up lie
  // outside the table and, like its zero entries, end as the message of a type without a name.
  const unsigned n = wType & 0xFFu;
  u32 nMessage = n < kNB_TYPES_NOMMES ? guTabCorrespondanceType[n] : 0;
  if (nMessage == 0) nMessage = kMSG_SANS_NOM;
  Charge(pclNom, nMessage);
}

// A case that settles the name returns; one that breaks falls to the simple rule, the only place
// where eMode counts. pValeur may be null, and the name then comes from the descriptor alone.
void RemplitNomTypeKL(CTString* pclNom, const CTypeCommun& clType, const void* pValeur, eLANGUE eLangue,
                      ENomChaineAnsiUnicode eMode) {
  // The cases compare the whole masked word: 37 and 0x1025 share a low byte but take different
  // branches.
  const u16 w = clType.wGetTypeMasque();
  switch (w) {
    // Without a class the name is left empty, whereas an instance (37) gets a general message.
    case 36:
      pclNom->Set(pszNomClasse(pclClasse(clType)));
      return;
    case 37:
      if (pclClasse(clType) != nullptr) {
        pclNom->Set(pszNomClasse(pclClasse(clType)));
      } else {
        Charge(pclNom, kMSG_OBJET_SANS_CLASSE);
      }
      return;
    case 62:
      Charge(pclNom, kMSG_ASSOCIATIF);
      return;
    // The descriptor's class comes first. The value is consulted only without one, and its class
    // is requested only after the object is reported valid. eLangue affects only the name taken
    // from the descriptor's class.
    case 111: case 0x106F: {
      if (const CKLCommunClass* pcl = pclClasse(clType)) {
        pclNom->Set(pcl->vpszGetNomLangue(eLangue));
      } else if (void* p = pObjetValeur(pValeur); p != nullptr && gpclServicesValeur->vbObjetDINOValide(p)) {
        pclNom->Set(pszNomClasse(static_cast<const CKLCommunClass*>(gpclServicesValeur->vpclGetClasseDINO(p))));
      } else {
        Charge(pclNom, kMSG_NATIF);
      }
      return;
    }
    // The value is asked for its kind only when there is no description. A kind outside 1 to 5
    // falls to the simple rule, where entry 113 is 25608, the same message as kMSG_CONTENEUR.
    case 113: {
      int nGenre = 0;
      if (const CBaseTypeStructure* pcl = clType.pclGetTypeStructure()) {
        nGenre = pcl->vnGetGenreConteneur();
      } else if (void* p = pObjetValeur(pValeur)) {
        nGenre = gpclServicesValeur->vnGetGenreConteneur(p);
      }
      if (nGenre >= 1 && nGenre <= 5) {
        Charge(pclNom, guTabCorrespondanceConteneur[nGenre]);
        return;
      }
      break;
    }
    // Any other extra word falls to entry 124 of the type table, message 25586.
    case 124:
      if (clType.dwGetExtra() == 1 || clType.dwGetExtra() == 2) {
        Charge(pclNom, guTabCorrespondanceInterface[clType.dwGetExtra()]);
        return;
      }
      break;
    case 0x1022:
      Charge(pclNom, kMSG_TABLEAU);
      if (void* p = pObjetValeur(pValeur)) {
        if (const CTypeCommun* pclElement = gpclServicesValeur->vpclGetTypeElementTableau(p)) {
          CTString clElement;
          // The element is named without a value, so an element that is itself an array gives only
          // the array message and the recursion stops after one level.
          RemplitNomTypeKL(&clElement, *pclElement, nullptr, LANGUE_AUCUNE, NCAU_AUCUN);
          // An element with an empty name, such as a structure (36) without a class, adds no empty
          // parentheses.
          if (clElement.pszGet()[0] != L'\0') pclNom->Add(kOUVRE, clElement.pszGet(), kFERME);
        }
      }
      return;
    case 0x1024: {
      const CKLCommunClass* pcl = pclClasse(clType);
      if (pcl != nullptr && !pcl->clGetNom().bEstVide()) {
        pclNom->Set(pszNomClasse(pcl));
      } else {
        Charge(pclNom, kMSG_STRUCTURE);
      }
      pclNom->Add(kESPACE);
      AjouteMessage(pclNom, kMSG_DYNAMIQUE);
      return;
    }
    // The dynamic suffix follows only a class name; without a class the general message stands
    // alone.
    case 0x1025:
      if (const CKLCommunClass* pcl = pclClasse(clType)) {
        pclNom->Set(pszNomClasse(pcl));
        pclNom->Add(kESPACE);
        AjouteMessage(pclNom, kMSG_DYNAMIQUE);
      } else {
        Charge(pclNom, kMSG_OBJET_SANS_CLASSE);
      }
      return;
    case 0x4025:
      Charge(pclNom, kMSG_OBJET_SANS_CLASSE);
      return;
    default:
      break;
  }
  RemplitNomTypeKL(pclNom, w, eMode);
}

void RemplitNomTypeKL(unsigned int, CTString* pclNom, const CTypeCommun& clType, const void* pValeur, eLANGUE eLangue,
                      ENomChaineAnsiUnicode eMode) {
  RemplitNomTypeKL(pclNom, clType, pValeur, eLangue, eMode);
}

void RemplitNomTypeKL(CXYString<wchar_t>* pclNom, u16 wType, ENomChaineAnsiUnicode eMode) {
  CTString cl;
  RemplitNomTypeKL(&cl, wType, eMode);
  pclNom->nAffecteConversion(cl.pszGet(), -1);
}

void RemplitNomTypeKL(CXYString<wchar_t>* pclNom, const CTypeCommun& clType, const void* pValeur, eLANGUE eLangue,
                      ENomChaineAnsiUnicode eMode) {
  CTString cl;
  RemplitNomTypeKL(&cl, clType, pValeur, eLangue, eMode);
  pclNom->nAffecteConversion(cl.pszGet(), -1);
}

// Kind 0 must be excluded as well, since its table entry holds no message number.
void RemplitNomTypeConteneur(CTString* pclNom, int nGenre) {
  Charge(pclNom, nGenre >= 1 && nGenre <= 5 ? guTabCorrespondanceConteneur[nGenre] : kMSG_CONTENEUR);
}

void RemplitNomElementKL(CTString* pclNom, int nGenre) {
  // Keeps the index inside the table: 18 reads the last entry, 25944, while 19 or a negative kind
  // gives an empty name.
  if (nGenre < 0 || nGenre >= kNB_ELEMENTS_KL) {
    pclNom->Vide();
    return;
  }
  Charge(pclNom, gnTabIDNomElementKL[nGenre]);
}

// pclErreur must not be null. With no string mode, types 16 and 19 are named by their own table
// entries and not as the generic string.
void PoseErreurNonConvertible(CXError* pclErreur, const CTypeCommun& clType, const void* pValeur) {
  CTString clNom;
  RemplitNomTypeKL(&clNom, clType, pValeur, LANGUE_AUCUNE, NCAU_AUCUN);
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, clNom.pszGet());
}

}  // namespace vj
