/*
 * Turns a request for a resource number in a language into a text handed to a CGetRessource
 * receiver. The manager looks for the language among its loaded blocks and, failing that, fetches
 * the raw block from the physical file, then from the execution context, and has
 * CBlocRessourceIndex parse it. Parsing reads the clear version word first, because that word
 * decides how the rest is coded and which fields exist. The current block and language are
 * remembered between calls, so repeated requests in one language skip the search.
 */
#include "vm/context/CGestRessourceML.h"

#include <cstring>
#include <mutex>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CDiskFile.h"
#include "util/strings/CodePages.h"
#include "include/IInfoLocale.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/context/CGetRessource.h"
#include "vm/context/FormatRessource.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CompteMT.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace formatressource;

namespace {

constexpr const wchar_t* kpszECHEC = L"Echec du chargement : %d";
// These place numbers appear only in the debug line that __bChargeBlocResource adds, where they
// tell its failure paths apart.
constexpr int kLIEU_NOM_VIDE = 463;
constexpr int kLIEU_ERREUR_FICHIER = 520;
constexpr int kLIEU_INTROUVABLE = 514;
constexpr int kLIEU_AUTRE = 530;
constexpr int kLIEU_BLOC_INVALIDE = 506;

// The code page of the old 8-bit texts: the machine's character set.
unsigned int nCodePageAncien() {
  // Character set 0 stands in while there is no main machine, and a character set without a code
  // page falls back to kCODE_PAGE_TEXTE.
  const unsigned int n = dwGetCodePageFromCharset(gpclMainVM != nullptr ? gpclMainVM->m_nJeuCaracteres : 0);
  return n != 0 ? n : kCODE_PAGE_TEXTE;
}

}  // namespace

// ---- One language's block --------------------------------------------------------------------

bool CBlocRessourceIndex::bDeserialise(const void* p, u64 nTaille) {
  // The upper bound keeps the later casts to unsigned long exact, and the lower one guarantees
  // that the version word can be copied.
  if (p == nullptr || nTaille < kTAILLE_VERSION || nTaille > 0xFFFFFFFFu) return false;
  u32 nVersion = 0;
  std::memcpy(&nVersion, p, sizeof nVersion);
  if (nVersion == 0) return false;
  const bool bCode = nVersion >= kVERSION_CODEE;
  CVJBufferMark b(bCode ? CVJBuffer::BUFFER_CRYPT_HOMEMADE : CVJBuffer::BUFFER_CRYPT_AUCUN,
                  bCode ? CVJBuffer::BUFFER_PACK_1 : CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096,
                  bCode ? kMOT_DE_PASSE : nullptr);
  bool bOk = false;
  try {
    // The version word stays outside the coded part, so the coding start is set before the data is
    // handed over.
    b.DefineFirstCodedByte(kTAILLE_VERSION);
    if (bCode) {
      b.SetCodedData(p, static_cast<unsigned long>(nTaille));
    } else {
      b.Set(p, static_cast<unsigned long>(nTaille));
    }
    b.Seek(kTAILLE_VERSION, CVJBuffer::BUFFER_SEEK_DEBUT);
    bOk = __bLit(b, nVersion);
  } catch (...) {
    // A damaged block (short, or a coded part that does not decode).
    bOk = false;
  }
  // __bLit fills members before it has read all the texts, so a failure halfway must be wiped; a
  // maximum of -1 then makes pszGetTexte answer null for any number.
  if (!bOk) {
    m_pszTexte.reset();
    m_tabIndex.reset();
    m_nNbTexte = 0;
    m_nNumeroMax = -1;
    m_nPremierNumero = -1;
    m_qwIdentifiant = ~u64{0};
    m_nLocale = 0;
  }
  return bOk;
}

bool CBlocRessourceIndex::__bLit(CVJBuffer& b, u32 nVersion) {
  const bool bSections = nVersion >= kVERSION_SECTIONS;
  if (bSections) {
    u32 nSousVersion = 0;
    b >> nSousVersion;
    if (nSousVersion > kSOUS_VERSION_MAX) return false;
  }
  unsigned int nFinEntete = 0;
  if (bSections) nFinEntete = CVJBufferMark::s_dwReadBeginMark(&b, nullptr);
  u64 qwIdentifiant = 0;
  // Fields that an older version lacks keep the value 0. For nPremier this means that relative
  // numbers are later taken as absolute ones.
  u32 nIgnore = 0, nNbTexte = 0, nPremier = 0, nMax = 0, nLocale = 0, nTotal = 0;
  b >> qwIdentifiant;
  if (nVersion >= kVERSION_MOT_IGNORE) b >> nIgnore;
  b >> nNbTexte;
  if (nVersion >= kVERSION_PREMIER_NUMERO) b >> nPremier;
  b >> nMax;
  if (nVersion >= kVERSION_LOCALE) b >> nLocale;
  if (bSections) CVJBufferMark::s_ReadEndMark(&b, nFinEntete);
  b >> nTotal;
  // The counts drive allocations: each must fit what the block holds.
  const u64 nReste = b.dwGetReste();
  // The product is computed in 64 bits, so a huge count cannot wrap round and pass the test.
  if (u64{nNbTexte} * kTAILLE_ENREGISTREMENT_MIN > nReste) return false;
  if (u64{nTotal} > nReste) return false;  // every character takes at least one byte
  // Nothing in the remaining size limits nMax, yet it sizes the index, hence this separate
  // ceiling.
  if (nMax > kNUMERO_MAX) return false;
  m_qwIdentifiant = qwIdentifiant;
  m_nNbTexte = static_cast<i32>(nNbTexte);
  m_nPremierNumero = static_cast<i32>(nPremier);
  m_nNumeroMax = static_cast<i32>(nMax);
  m_nLocale = nLocale;
  m_pszTexte = std::make_unique<wchar_t[]>(nTotal > 0 ? nTotal : 1);
  // The numbers run from 0 to nMax inclusive, so a maximum of 3 needs 4 entries. make_unique sets
  // them to null, which is how a number without text is recognised.
  m_tabIndex = std::make_unique<const wchar_t*[]>(u64{nMax} + 1);
  u32 nCurseur = 0;  // characters of the store used
  const unsigned int nCodePage = nCodePageAncien();
  for (u32 i = 0; i < nNbTexte; ++i) {
    unsigned int nFinEnregistrement = 0;
    if (bSections) nFinEnregistrement = CVJBufferMark::s_dwReadBeginMark(&b, nullptr);
    u32 nNumero = 0, nLongueur = 0;
    b >> nNumero >> nLongueur;
    // nCurseur never exceeds nTotal, so the subtraction cannot wrap. With a store of 10 characters
    // and 6 used, a length of 3 fits with its terminator (4 <= 4) and a length of 4 is refused.
    if (u64{nLongueur} + 1 > u64{nTotal} - nCurseur) return false;
    wchar_t* pszDestination = m_pszTexte.get() + nCurseur;
    u32 nCaracteres = 0;  // with the terminator
    if (nVersion < kVERSION_UNICODE) {
      if (u64{nLongueur} + 1 > b.dwGetReste()) return false;
      const u8* pby = b.xpbyLit(u64{nLongueur} + 1);
      // A zero length is handled apart because MultiByteToWideChar rejects it. The length passed
      // excludes the terminator, so the terminator is added by hand; n can be below nLongueur when
      // the code page uses several bytes per character.
      const int n = nLongueur == 0
                        ? 0
                        : MultiByteToWideChar(nCodePage, 0, reinterpret_cast<const char*>(pby),
                                              static_cast<int>(nLongueur), pszDestination, static_cast<int>(nLongueur));
      if (n < 0 || static_cast<u32>(n) > nLongueur) return false;
      pszDestination[n] = L'\0';
      nCaracteres = static_cast<u32>(n) + 1;
    } else {
      // The call without a destination obtains the size, terminator included, so that it can be
      // checked against the room left before the second call writes anything.
      const int n = b.nReadString(nullptr, -1, CVJBuffer::MTS_LECTURE, kCODE_PAGE_TEXTE);
      if (n < 1 || static_cast<u64>(n) > u64{nTotal} - nCurseur) return false;
      if (b.nReadString(pszDestination, n, CVJBuffer::MTS_LECTURE, kCODE_PAGE_TEXTE) != n) return false;
      nCaracteres = static_cast<u32>(n);
    }
    if (bSections) CVJBufferMark::s_ReadEndMark(&b, nFinEnregistrement);
    // A text numbered above the maximum is read but not kept: the cursor stays put and the next
    // text overwrites it. If a number occurs twice, the later text wins.
    if (nNumero <= nMax) {
      m_tabIndex[nNumero] = pszDestination;
      nCurseur += nCaracteres;
    }
  }
  return true;
}

// The pointer returned points into the block's store, so it is valid only as long as the block is
// neither destroyed nor parsed again.
const wchar_t* CBlocRessourceIndex::pszGetTexte(int n) const {
  if (n < 0 || n > m_nNumeroMax || m_tabIndex == nullptr) return nullptr;
  return m_tabIndex[static_cast<std::size_t>(n)];
}

bool CBlocRessourceIndex::bGetRessource(CGetRessource& clRecepteur, int n) const {
  if (m_eLangue == static_cast<eLANGUE>(0)) return clRecepteur.vbRecoitRessource(nullptr, 0);
  const wchar_t* psz = pszGetTexte(n);
  if (psz == nullptr) return false;
  u32 nLocale = m_nLocale;
  // A block that carries no locale, such as one older than kVERSION_LOCALE, takes the current code
  // page if a locale provider is installed.
  if (nLocale == 0 && CInformationDLL::ms_piInfoLocale != nullptr) {
    nLocale = static_cast<u32>(CInformationDLL::ms_piInfoLocale->vnGetCurrentCodePage());
  }
  return clRecepteur.vbRecoitRessource(psz, nLocale);
}

// ---- The manager -------------------------------------------------------------------------------

CGestRessourceML::CGestRessourceML(CFichierVJLPhysique* pclFichier, const wchar_t* pszNom,
                                   CContexteExecution* pclContexte, signed char bParNom)
    : m_pclFichier(pclFichier),
      m_pclContexte(pclContexte),
      m_qwIdRessource(kID_INCONNU),
      m_strNom(pszNom != nullptr ? pszNom : L""),
      m_bParNom(bParNom) {}

// The name starts empty here; the first block search is given m_strNom as an output to fill.
CGestRessourceML::CGestRessourceML(CFichierVJLPhysique* pclFichier, u64 nIdRessource, CContexteExecution* pclContexte)
    : m_pclFichier(pclFichier), m_pclContexte(pclContexte), m_qwIdRessource(nIdRessource), m_bParNom(0) {}

CGestRessourceML::~CGestRessourceML() = default;

int CGestRessourceML::__nGetBloc(eLANGUE eLangue) const {
  for (std::size_t i = 0; i < m_tabBloc.size(); ++i) {
    if (m_tabBloc[i]->eGetLangue() == eLangue) return static_cast<int>(i);
  }
  return -1;
}

// The block is parsed into a separate object first, so a failure leaves the manager unchanged. A
// second block for the same language is appended too, but __nGetBloc finds the earlier one.
bool CGestRessourceML::bChargeBlocRessource(const CSimpleBuffer* pclBloc, eLANGUE eLangue) {
  if (pclBloc == nullptr) return false;
  auto pclIndex = std::make_unique<CBlocRessourceIndex>(eLangue);
  if (!pclIndex->bDeserialise(pclBloc->pGetData(), pclBloc->nGetSize())) return false;
  m_qwIdRessource = pclIndex->qwGetIdentifiant();
  m_nPremierNumero = pclIndex->nGetPremierNumero();
  // The raw pointer must be taken before the move empties pclIndex. It survives growth of the
  // vector, which moves the owning pointers and not the blocks.
  m_pclBlocCourant = pclIndex.get();
  m_eLangueCourante = eLangue;
  m_tabBloc.push_back(std::move(pclIndex));
  return true;
}

bool CGestRessourceML::__bChargeBlocResource(eLANGUE eLangue, CXError* pclErreur) {
  CSimpleBuffer clBloc;
  STRechercheBlocRessource st;
  st.eLangue = eLangue;
  st.pclBufferSortie = &clBloc;
  // Declared at this level because st.pszFichier points into it during both searches below.
  CTString strFichier;
  int e = 0;
  int nLieu = 0;
  // The name is used while the identifier is unknown or when m_bParNom asks for it. Otherwise,
  // once a first block has supplied the identifier, further languages are searched by identifier.
  const bool bParNom = m_qwIdRessource == kID_INCONNU || m_bParNom != 0;
  if (bParNom && m_strNom.bEstVide()) {
    e = -1;
    nLieu = kLIEU_NOM_VIDE;
  } else {
    if (bParNom) {
      st.pszNom = m_strNom.pszGet();
      strFichier = CDiskFile::pszGetPtrToFileName(m_strNom.pszGet());
      st.pszFichier = strFichier.pszGet();
      st.pnIdentifiantSortie = &m_qwIdRessource;
    } else {
      st.nIdentifiant = m_qwIdRessource;
      st.pclNomSortie = &m_strNom;
    }
    // Starting from 1, "not found", lets a manager without a file go straight to the context. An
    // error (2) from the file stops the search there.
    e = 1;
    if (m_pclFichier != nullptr) e = m_pclFichier->eGetBlocRessource(&st, pclErreur);
    if (e == 1 && m_pclContexte != nullptr) e = m_pclContexte->veChargeBlocRessource(&st, pclErreur);
    if (e == 2) {
      nLieu = kLIEU_ERREUR_FICHIER;
    } else if (e == 1) {
      nLieu = kLIEU_INTROUVABLE;
    } else if (e != 0) {
      nLieu = kLIEU_AUTRE;
    } else {
      // A manager created without a file adopts the one where the block was found, and asks it
      // first for the next language.
      if (m_pclFichier == nullptr) m_pclFichier = st.pclFichierTrouve;
      if (!bChargeBlocRessource(&clBloc, eLangue)) {
        e = -1;
        nLieu = kLIEU_BLOC_INVALIDE;
      }
    }
  }
  if (e == 0) return true;
  if (pclErreur != nullptr) {
    // With 2 the search has already described its error, so it is kept and only the debug lines
    // are added.
    if (e != 2) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RESSOURCE_CHARGEMENT);
    pclErreur->AddDebugMessagePrintf(kpszECHEC, nLieu);
    pclErreur->AddDebugMessagePrintf(L"Langue demandee : %d", static_cast<int>(eLangue));
    if (!m_strNom.bEstVide()) pclErreur->AddDebugMessagePrintf(L"Element manipule : %s", m_strNom.pszGet());
    if (m_qwIdRessource != kID_INCONNU) {
      pclErreur->AddDebugMessagePrintf(L"Identifiant de ressource de l'element manipule : 0x%08X%08X",
                                       static_cast<unsigned int>(m_qwIdRessource >> 32),
                                       static_cast<unsigned int>(m_qwIdRessource & 0xFFFFFFFFu));
    }
  }
  return false;
}

bool CGestRessourceML::bGetRessource(CGetRessource& clRecepteur, int nNumero, signed char bRelatif, eLANGUE eLangue,
                                     CXError* pclErreur) {
  if (bMTEnCours()) {
    // The lock also covers the receiver's vbRecoitRessource, which is called from inside
    // __bGetRessource.
    std::lock_guard<CSectionGenerale> clVerrou(CMainVM::ms_stSectionCritiqueGenerale);
    return __bGetRessource(clRecepteur, nNumero, bRelatif, eLangue, pclErreur);
  }
  return __bGetRessource(clRecepteur, nNumero, bRelatif, eLangue, pclErreur);
}

bool CGestRessourceML::__bGetRessource(CGetRessource& clRecepteur, int nNumero, signed char bRelatif, eLANGUE eLangue,
                                       CXError* pclErreur) {
  // The null test matters on the first call: the current language starts at 0, so a request for
  // language 0 would otherwise seem already served.
  if (eLangue != m_eLangueCourante || m_pclBlocCourant == nullptr) {
    const int i = __nGetBloc(eLangue);
    if (i >= 0) {
      m_pclBlocCourant = m_tabBloc[static_cast<std::size_t>(i)].get();
      m_eLangueCourante = eLangue;
    } else if (!__bChargeBlocResource(eLangue, pclErreur)) {
      return false;
    }
  }
  if (m_eLangueCourante == static_cast<eLANGUE>(0)) return clRecepteur.vbRecoitRessource(nullptr, 0);
  // A relative number counts from the block's first resource (relative 0
  // is the first one).
  const i64 n = bRelatif && m_nPremierNumero > 0 ? i64{nNumero} + m_nPremierNumero : i64{nNumero};
  // The sum is made in 64 bits and checked before narrowing: with a first number of 1000, relative
  // 2 gives 1002. A receiver that refuses the text also ends in the error below, which cites the
  // number as requested.
  if (n >= 0 && n <= 0x7FFFFFFF && m_pclBlocCourant->bGetRessource(clRecepteur, static_cast<int>(n))) return true;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RESSOURCE_ABSENTE, nNumero, m_strNom.pszGet());
  return false;
}

}  // namespace vj
