// The text dump of CXError: the chosen parts of an error as one multi-line
// text whose labels are messages of the running library's resources, so that
// the dump reads in the language of those resources.
#include "util/errors/ErrorDump.h"

#include <cstdint>
#include <cstdlib>

#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/platform/WinPrintf.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {

constexpr wchar_t kCRLF[] = L"\r\n";

// Appends a formatted text (Windows wide conventions) to sOut.
void AjoutePrintf(std::wstring& sOut, const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  // Starts null so that the free below is harmless when the formatter gives no buffer. A negative
  // result appends nothing, which leaves sOut as it was.
  wchar_t* p = nullptr;
  const int n = vaswprintf(&p, pszFormat, args);
  va_end(args);
  if (n > 0) sOut.append(p, static_cast<std::size_t>(n));
  std::free(p);
}

// The pattern comes from the running library's module and is freed as soon as the text is built.
// The arguments pass through C variadics, so callers hand over plain numbers and wchar_t pointers,
// never a std::wstring. A missing pattern or an empty result appends nothing, but the line breaks
// around a label are added by the callers and stay.
void AjouteLabelSignature(std::wstring& sOut, unsigned int n, const char* pszSignature, ...) {
  wchar_t* pszMotif = DLLRES_pszLoadString(CModuleCourant::pstGetModuleInfo(), n);
  if (pszMotif == nullptr) return;
  va_list args;
  va_start(args, pszSignature);
  wchar_t* p = nullptr;
  const unsigned int nLongueur = DLLRES_dwFormatMessageSignature(pszMotif, &p, pszSignature, args);
  va_end(args);
  std::free(pszMotif);
  if (nLongueur > 0 && p != nullptr) sOut.append(p, nLongueur);
  std::free(p);
}

// Appends label n of the running library, formatted; nothing when the
// library has no such text; as it stands when its pattern reads other
// arguments than these (a message file's label, MessageVerifie.h).
template <class... A>
void AjouteLabel(std::wstring& sOut, unsigned int n, A... args) {
  AjouteLabelSignature(sOut, n, kSIGNATURE_MESSAGE<A...>, args...);
}

// The format of an entry's line; null for kinds that give none.
const wchar_t* pszFormatInfo(CXError::eERRORINFOTYPE eType) {
  // The conversion in each format must match the class that s_eGetValeurInfo gives the same kind,
  // since sLigneInfo picks the argument's C type from that class: %s for a text, %lld for a 64-bit
  // value, %d for a 32-bit one, %p for an object. A new kind needs both to agree, or the formatter
  // reads an argument of the wrong type.
  switch (eType) {
    case CXError::EIT_SRCFILE: return L"EIT_SRCFILE : <%s>";
    case CXError::EIT_DSTFILE: return L"EIT_DSTFILE : <%s>";
    case CXError::EIT_USERNAME: return L"EIT_USERNAME : <%s>";
    case CXError::EIT_HELPFILE: return L"EIT_HELPFILE : <%s>";
    case CXError::EIT_PATHVJD: return L"EIT_PATHVJD : <%s>";
    case CXError::EIT_LOGICALTABLENAME: return L"EIT_LOGICALTABLENAME : <%s>";
    case CXError::EIT_ITEMNAME: return L"EIT_ITEMNAME : <%s>";
    case CXError::EIT_PATHFIC: return L"EIT_PATHFIC : <%s>";
    case CXError::EIT_PATHNDX: return L"EIT_PATHNDX : <%s>";
    case CXError::EIT_PATHMMO: return L"EIT_PATHMMO : <%s>";
    case CXError::EIT_LINKNAME: return L"EIT_LINKNAME : <%s>";
    case CXError::EIT_RECNUM: return L"EIT_RECNUM : <%lld>";
    case CXError::EIT_ODBCCODE: return L"EIT_ODBCCODE : <%s>";
    case CXError::EIT_ODBCDESCRIPTION: return L"EIT_ODBCDESCRIPTION : <%s>";
    case CXError::EIT_BASECODE: return L"EIT_BASECODE : <%d>";
    case CXError::EIT_NATIVECODE: return L"EIT_NATIVECODE : <%d>";
    case CXError::EIT_ADOCODE: return L"EIT_ADOCODE : <%d>";
    case CXError::EIT_BASEMESSAGE: return L"EIT_BASEMESSAGE : <%s>";
    case CXError::EIT_NATIVEMESSAGE: return L"EIT_NATIVEMESSAGE : <%s>";
    case CXError::EIT_ADOMESSAGE: return L"EIT_ADOMESSAGE : <%s>";
    case CXError::EIT_DATAACCESS: return L"EIT_DATAACCESS : <%p>";
    case CXError::EIT_INFOCLIENT: return L"EIT_INFOCLIENT : <%s>";
    case CXError::EIT_INFOSERVEUR: return L"EIT_INFOSERVEUR : <%s>";
    case CXError::EIT_PILEKL: return L"EIT_PILEKL :\r\n%s";
    case CXError::EIT_DATEHEURE: return L"EIT_DATEHEURE : %s";
    case CXError::EIT_LOCKINFO: return L"EIT_LOCKINFO : %s";
    case CXError::EIT_CORRIGE_ETAT: return L"EIT_CORRIGE_ETAT : %s";
    case CXError::EIT_INFOCS: return L"EIT_INFOCS : <%s>";
    case CXError::EIT_XINFO: return L"EIT_XINFO : <%d>";
    case CXError::EIT_COMPOSANT: return L"EIT_COMPOSANT :\r\n%s";
    case CXError::EIT_SERVEURCS: return L"EIT_SERVEURCS : <%s>";
    case CXError::EIT_PILEC: return L"EIT_PILEC :\r\n%s";
    case CXError::EIT_HLOCKTIME: return L"EIT_HLOCKTIME : <%lld>";
    case CXError::EIT_HCNXID: return L"EIT_HCNXID : <%d>";
    case CXError::EIT_EXCEPTIONDOTNET: return L"EIT_EXCEPTIONDOTNET";
    case CXError::EIT_POSITION_ERREUR: return L"EIT_POSITION_ERREUR : <%s>";
    case CXError::EIT_EXCEPTION_CLASS_NAME: return L"EIT_EXCEPTION_CLASS_NAME : <%s>";
    case CXError::EIT_TYPE_VJFILE: return L"EIT_TYPE_VJFILE : <%d>";
    case CXError::EIT_IDCODE: return L"EIT_IDCODE : <%d>";
    default: return nullptr;
  }
}

// The line of one entry; empty when it gives none.
std::wstring sLigneInfo(CXError::eERRORINFOTYPE eType, const void* pValue, bool bVideAussi) {
  std::wstring s;
  const wchar_t* pszFormat = pszFormatInfo(eType);
  if (pszFormat == nullptr) return s;
  switch (CXError::s_eGetValeurInfo(eType)) {
    case CXError::VI_TEXTE: {
      const auto* psz = static_cast<const wchar_t*>(pValue);
      // An empty text and a null one count alike. With bVideAussi false they give no line; with it
      // true, EIT_SRCFILE gives "EIT_SRCFILE : <>".
      if ((psz == nullptr || psz[0] == L'\0') && !bVideAussi) return s;
      AjoutePrintf(s, pszFormat, psz != nullptr ? psz : L"");
      break;
    }
    case CXError::VI_ENTIER64: {
      // The value is read through the pointer, so null gives no line here even when bVideAussi is
      // true: there is no number to show.
      if (pValue == nullptr) return s;
      AjoutePrintf(s, pszFormat, static_cast<long long>(*static_cast<const i64*>(pValue)));
      break;
    }
    // Null is an ordinary value for this class and prints as 0. The casts drop the high half of
    // the slot before the sign is applied, so a slot holding 0xFFFFFFFE prints as -2 on a 64-bit
    // platform.
    case CXError::VI_ENTIER32:
      // The value travels in the low 32 bits of the pointer slot.
      AjoutePrintf(s, pszFormat, static_cast<int>(static_cast<u32>(reinterpret_cast<std::uintptr_t>(pValue))));
      break;
    case CXError::VI_OBJET:
      AjoutePrintf(s, pszFormat, pValue);
      break;
    case CXError::VI_INTERFACE:
      // The format is copied as the line itself and the value is never looked at, so the format of
      // such a kind must hold no conversion.
      s = pszFormat;
      break;
    default:
      break;
  }
  return s;
}

// Several levels share one label. Only kDUMP_NIVEAU_AUTRE has a pattern that takes an argument,
// and __StringDump compares against it to know whether to pass the level; another label with an
// argument would need the same treatment there.
unsigned int nLabelNiveau(int nLevel) {
  switch (nLevel) {
    case 1: return kDUMP_NIVEAU_1;
    case 2: return kDUMP_NIVEAU_2;
    case 3:
    case 0x40000004:
    case 0x40000008:
      return kDUMP_NIVEAU_3;
    case 0x10001: case 0x10002: case 0x10003: case 0x10004: case 0x10005: case 0x10006:
    case 0x20001:
      return kDUMP_NIVEAU_MOTEUR;
    default:
      return kDUMP_NIVEAU_AUTRE;
  }
}

}  // namespace

// Appends the parts chosen by eFlags in a fixed order, whatever the order of the flags. Unless
// XEI_SANS_ABSENTS is set, most parts that have no value write a "none" label instead. Memory
// failures are not caught here: they pass up to StringDump, which builds into a string of its own.
void CXError::__StringDump(std::wstring& sOut, u32 eFlags) const {
  const bool bAbsents = (eFlags & XEI_SANS_ABSENTS) == 0;
  // A group's first line is preceded by a blank line when anything was
  // written before it.
  bool bGroupeOuvert = false;
  // Everything that may open a group must go through this lambda. With XEI_USERMESSAGE,
  // XEI_USERCODE and XEI_LEVEL, the message comes first, then one blank line, then the code and
  // the level on adjacent lines, because the level finds the group already open.
  const auto fnLigne = [&](auto&& fnEcrit) {
    if (!bGroupeOuvert) {
      if (!sOut.empty()) sOut += kCRLF;
      bGroupeOuvert = true;
    }
    fnEcrit();
  };
  // Called after each group whether or not it wrote anything. Without it the next group would
  // believe itself already open and lose its blank line.
  const auto fnFinGroupe = [&] { bGroupeOuvert = false; };

  // 1. Language context.
  if ((eFlags & XEI_CONTEXTE) != 0 && (!bVide_(m_pszFunctionName) || !bVide_(m_pszTraitmentCaption))) {
    // This part has no "none" label: with neither a function name nor a caption it is left out,
    // whatever bAbsents says. The title opens the group, so the lines after it are appended
    // directly.
    fnLigne([&] {
      AjouteLabel(sOut, kDUMP_TITRE_CONTEXTE);
      sOut += kCRLF;
    });
    if (!bVide_(m_pszTraitmentCaption)) {
      std::wstring sObjet;
      // The object part carries its own leading space and parentheses, so the pattern can place it
      // straight after the caption and an empty one leaves no trace.
      if (!bVide_(m_pszObjectName)) sObjet = std::wstring(L" (") + m_pszObjectName + L")";
      // 0xFFFF marks a place whose line is not known. Its label takes three arguments instead of
      // four, so the two calls cannot share a pattern.
      if (m_wLine == 0xFFFF) {
        AjouteLabel(sOut, kDUMP_PLACE_SANS_LIGNE, m_pszTraitmentCaption, sObjet.c_str(),
                    static_cast<unsigned int>(m_wThread));
      } else {
        AjouteLabel(sOut, kDUMP_PLACE, m_pszTraitmentCaption, sObjet.c_str(), static_cast<unsigned int>(m_wLine),
                    static_cast<unsigned int>(m_wThread));
      }
      sOut += kCRLF;
    }
    if (!bVide_(m_pszFunctionName)) {
      AjouteLabel(sOut, kDUMP_FONCTION, m_pszFunctionName, static_cast<unsigned int>(m_nFunctionSyntax));
      sOut += kCRLF;
    }
  }
  fnFinGroupe();

  // 2. User message.
  if ((eFlags & XEI_USERMESSAGE) != 0) {
    if (!bVide_(m_pszUserMessage)) {
      fnLigne([&] {
        // Without the title the message still opens its group, so the blank line before it
        // remains.
        if ((eFlags & XEI_SANS_TITRE_USERMESSAGE) == 0) {
          AjouteLabel(sOut, kDUMP_TITRE_USERMESSAGE);
          sOut += kCRLF;
        }
        sOut += m_pszUserMessage;
        sOut += kCRLF;
      });
    } else if (bAbsents) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_PAS_DE_USERMESSAGE);
        sOut += kCRLF;
      });
    }
  }
  fnFinGroupe();

  // 3. Numbers.
  if ((eFlags & XEI_USERCODE) != 0) {
    fnLigne([&] {
      AjouteLabel(sOut, kDUMP_USERCODE, m_nUserError);
      sOut += kCRLF;
    });
  }
  if ((eFlags & XEI_LEVEL) != 0) {
    fnLigne([&] {
      const unsigned int nLabel = nLabelNiveau(m_eLevel);
      if (nLabel == kDUMP_NIVEAU_AUTRE) {
        AjouteLabel(sOut, nLabel, static_cast<int>(m_eLevel));
      } else {
        AjouteLabel(sOut, nLabel);
      }
      sOut += kCRLF;
    });
  }
  // The legacy number is dropped when it is zero and absent values are unwanted, whereas the user
  // code above is written even when it is zero.
  if ((eFlags & XEI_USERCODE55) != 0 && (m_nUserError55 != 0 || bAbsents)) {
    fnLigne([&] {
      AjouteLabel(sOut, kDUMP_USERCODE55, m_nUserError55);
      sOut += kCRLF;
    });
  }
  fnFinGroupe();

  // 4. System error.
  if ((eFlags & XEI_SYSCODE) != 0) {
    if (m_dwSystemError != 0) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_SYSCODE, m_dwSystemError);
        sOut += kCRLF;
      });
    } else if (bAbsents) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_PAS_DE_SYSCODE);
        sOut += kCRLF;
      });
    }
  }
  if ((eFlags & XEI_SYSMESSAGE) != 0) {
    if (!bVide_(m_pszSystemMessage)) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_TITRE_SYSMESSAGE);
        sOut += kCRLF;
        sOut += m_pszSystemMessage;
      });
    } else if (bAbsents) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_PAS_DE_SYSMESSAGE);
        sOut += kCRLF;
      });
    }
  }
  fnFinGroupe();

  // 5. Module and details, one group.
  if ((eFlags & XEI_MODULE) != 0) {
    if (!bVide_(m_pszModName)) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_MODULE, pszGetModName(), pszGetModVersion());
        sOut += kCRLF;
      });
    } else if (bAbsents) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_PAS_DE_MODULE);
        sOut += kCRLF;
      });
    }
  }
  if ((eFlags & XEI_DETAIL) != 0) {
    if (m_nDetail != 0) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_DETAIL, m_nDetail);
        sOut += kCRLF;
      });
    } else if (bAbsents) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_PAS_DE_DETAIL);
        sOut += kCRLF;
      });
    }
  }
  if ((eFlags & XEI_DEBUGMESSAGE) != 0) {
    if (!bVide_(m_pszDebugMessage)) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_TITRE_DEBUGMESSAGE);
        sOut += kCRLF;
        sOut += m_pszDebugMessage;
        sOut += kCRLF;
      });
    } else if (bAbsents) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_PAS_DE_DEBUGMESSAGE);
        sOut += kCRLF;
      });
    }
  }
  if ((eFlags & XEI_INFO) != 0) {
    if (!m_tabInfo.empty()) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_TITRE_INFO);
        for (unsigned int i = 0; i < nNumInfo(); ++i) {
          i64 n64 = 0;
          // pValue starts out pointing at n64, and sLigneInfo may read through it, so both must
          // stay alive until the line has been built.
          const void* pValue = &n64;
          eERRORINFOTYPE eType = EIT_NONE;
          GetInfo(i, &eType, &pValue);
          const std::wstring sLigne = sLigneInfo(eType, pValue, false);
          if (!sLigne.empty()) {
            // The break goes before each line, not after it, so an entry that gives no line leaves
            // no blank one. The title above therefore ends without a break.
            sOut += kCRLF;
            sOut += sLigne;
          }
        }
      });
    } else if (bAbsents) {
      fnLigne([&] {
        AjouteLabel(sOut, kDUMP_PAS_DE_INFO);
        sOut += kCRLF;
      });
    }
  }
  fnFinGroupe();

  // 6. Sub-errors, each rendered with the same flags.
  if ((eFlags & XEI_SUBERROR) != 0 && nGetNbSubError() > 0) {
    if (!sOut.empty()) sOut += kCRLF;
    for (int i = 0; i < nGetNbSubError(); ++i) {
      sOut += L"\r\n----- ";
      AjouteLabel(sOut, kDUMP_TITRE_SUBERROR, static_cast<unsigned int>(i + 1));
      sOut += L" -----\r\n\r\n";
      // Each sub-error is rendered into its own empty string. Passing sOut on would make the
      // sub-error's first group see earlier text and start with an extra blank line. The recursion
      // goes as deep as the errors are nested.
      std::wstring sSous;
      pclGetSubError(i)->__StringDump(sSous, eFlags);
      sOut += sSous;
      sOut += kCRLF;
    }
  }
}

// Adds to clOut rather than replacing its content. The text is completed in a local string first,
// so running out of memory while it is built leaves clOut as it was, and the caller gets no sign
// of it.
void CXError::StringDump(CTString& clOut, eXERROR_INFO eFlags) const {
  try {
    std::wstring s;
    __StringDump(s, eFlags);
    if (!s.empty()) clOut.Add(s.c_str(), static_cast<int>(s.size()));
  } catch (const std::bad_alloc&) {
  }
}

void CXError::StringDump(CTString* pclOut, eXERROR_INFO eFlags) const {
  if (pclOut != nullptr) StringDump(*pclOut, eFlags);
}

CTString CXError::StringDump(eXERROR_INFO eFlags) const {
  CTString cl;
  StringDump(cl, eFlags);
  return cl;
}

// Replaces the content of clOut, unlike StringDump. It is emptied first, so a kind without a line,
// a hidden empty text or a memory failure all end with an empty result.
void CXError::__DumpInfo(eERRORINFOTYPE eType, const void* pValue, CTString& clOut, signed char bVideAussi) const {
  clOut.Vide();
  try {
    const std::wstring s = sLigneInfo(eType, pValue, bVideAussi != 0);
    if (!s.empty()) clOut.Set(s.c_str());
  } catch (const std::bad_alloc&) {
  }
}

void CXError::DumpInfo(eERRORINFOTYPE eType, const void* pValue, CTString* pclOut) const {
  if (pclOut == nullptr) return;
  // The local string is needed because __DumpInfo clears its target, while this method adds to
  // what *pclOut already holds. Passing true keeps the line of an empty text.
  CTString cl;
  __DumpInfo(eType, pValue, cl, true);
  pclOut->Add(cl.pszGet());
}

}  // namespace vj
