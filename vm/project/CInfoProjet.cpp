// The project's own record, after the set's part and its common part. v is
// the record version (the inner version from 317 on). u32 little-endian; a
// flag is a u32 whose low byte is kept; [ ] a marked section; "end < n":
// the record ends there when v < n.
//   up to 360: u32 N, N strings (other files)    up to 335: string analysis
//   string first window; string component name; string data dir exe;
//   string data dir test; multilingual text; up to 335: string middle;
//   string text D; u32 analysis option; up to 335: string model;
//   u32 language (0 reads 1); u32 user-rights mode; string dir exe; string
//   dir test; u32 n, n strings (text list F); string password; message
//   files; external components; string component of the first window;
//   u32 G; u32 H; string text B; u32 I; u32 J; up to 360: N flags; string
//   home page 18; u32 n, n u32 languages; u32 option word; first module
//   table; u32 T, U, V, L, M; string N; u32 O; string P; string Q; u32
//   value 1; string text 1; u32 port; strings texts 2 to 6; language
//   descriptions; u32 configuration; animation block; u32 R; u32 S; u32 C;
//   u32 E; u32 help option; u32 H, H (string, u32) help files;
//   end<319 u32 assistance; end<321 u32; end<322 2 strings rights dirs;
//   end<323 string A; end<324 u32 value 2, string LDAP server, u32 port,
//   u32 value, (v == 345) string LDAP text; end<325 u32 LDAP flag; end<326
//   u32 value 3; end<327 u32 creation; end<328 strings W, X; end<337 u32 K;
//   end<338 internal components; end<340 block animation 0; end<341 three
//   menu blocks; end<352 string LDAP text; end<353 platforms; end<354 SaaS;
//   end<355 u32 ambiance; end<358 array option set; end<360 string
//   palette; end<362 u32 preview; end<364 u32 value 4, u32 compatible;
//   end<365 u32 immediate; end<366 u32 TKX template; end<367 privacy;
//   end<368 second module table; end<369 u32 automatic language; end<370
//   u32 image cache; end<372 u32 internal component; end<373 u32 session;
//   end<374 u32 compat 18, u32 extension kind; end<375 u32 dynamic IHM;
//   end<376 string Google Maps; end<377 block animation 6; end<378 one
//   section skipped; end<379 u32 value 5 (then 1); end<380 [u32 theme];
//   end<381 u32 nation; end<383 u32 editing; end<384 u32 multiplatform.
#include "vm/project/CInfoProjet.h"

#include "include/IKLLibrary.h"
#include "include/IObjetComposante.h"
#include "include/IVM.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFile.h"
#include "vm/project/FormatProjet.h"
#include "vm/project/SectionProjet.h"

namespace vj {

using namespace projet;

namespace {

u32 nU32(CVJBuffer& cl) { return xLitU32(cl); }

void Chaine(CVJBuffer& cl, CTString& s) { xLitChaine(cl, s); }

// bDeserialise reports failure by its result; this turns it into the same read error the other
// helpers raise, so the readers need no test after each text.
void TexteMultilingue(CVJBuffer& cl, CTStringPL& cl2) {
  if (!cl2.bDeserialise(cl, nullptr, CVJBuffer::MTS_LECTURE)) xErreurLecture(L"multilingual text");
}

}  // namespace

// ---- SaaS and privacy policy

void CInfoSaaS::Deserialise(CVJBuffer& cl) {
  // Version 1 of this section holds just the mode, in which case m_sTexte keeps its previous
  // value.
  const unsigned int nFin = xDebutSection(cl);
  const u32 nVersion = nU32(cl);
  m_nMode = nU32(cl);
  if (nVersion >= 2) Chaine(cl, m_sTexte);
  FinSection(cl, nFin);
}

// The version written is 2, which is what makes Deserialise read the text after the mode. A change
// to the order or the fields here must be matched there, with a higher version number.
void CInfoSaaS::Serialise(CVJBuffer& cl) const {
  const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
  // The u32{2} fixes the width at four bytes, the size Deserialise reads back for the version.
  cl << u32{2} << m_nMode;
  cl.SetString(m_sTexte.pszGet());
  CVJBufferMark::s_WriteEndMark(&cl, n);
}

void CPolitiqueConfidentialite::Deserialise(CVJBuffer& cl) {
  // The multilingual text is present in each version, while the plain string follows it only from
  // version 1 on. With version 0, sTexte is left as it was.
  const unsigned int nFin = xDebutSection(cl);
  const u32 nVersion = nU32(cl);
  nGenre = nU32(cl);
  TexteMultilingue(cl, m_clTexte);
  if (nVersion > 0) Chaine(cl, sTexte);
  FinSection(cl, nFin);
}

// ---- Construction

CInfoProjet::CInfoProjet(int nProduit, CEnsemble* pclOwner)
    : CInfoEnsembleCommunPrj(pclOwner, nullptr),
      m_nProduit(nProduit),
      m_pclModules1(std::make_unique<CGestionModulesExternes>()),
      m_pclModules2(std::make_unique<CGestionModulesExternes>()),
      m_pclTabInfoLangue(new CTabInfoLangue()),
      m_nOptionU(nProduit == kPRODUIT_MOBILE ? 1000 : 100000) {
  // Takes the reference that the destructor gives back with dwRelease. The table stays the same
  // object for the project's whole life; vbInit empties it instead of replacing it.
  m_pclTabInfoLangue->dwAddRef();
  m_nGenre = 1;
  SansTessaro();
}

CInfoProjet::~CInfoProjet() {
  // The components are reference counted and have to be released by hand; the module managers are
  // left to their own members' destructors.
  __LibereComposants();
  m_tabPlateformes.clear();
  m_pclTabInfoLangue->dwRelease();
}

// The vector holds bare pointers, so clearing it without the loop would leave one reference held
// on each component. Emptying it afterwards makes a second call harmless, which matters because
// both vbInit and the destructor come here.
void CInfoProjet::__LibereComposants() {
  for (CInfoComposant* p : m_tabComposants) p->dwRelease();
  m_tabComposants.clear();
}

// Resets the whole structure to its defaults except the two rights directories. These are copied
// out first because the assignment of a new structure wipes them with the rest.
void CInfoProjet::SansTessaro() {
  const CTString sDroitExe = m_stTessaro.sRepDroitExe;
  const CTString sDroitTest = m_stTessaro.sRepDroitTest;
  m_stTessaro = STTessaroUtilisateur{};
  m_stTessaro.sMotDePasse = kMOT_DE_PASSE_TESSARO_DEFAUT;
  m_stTessaro.sRepDroitExe = sDroitExe;
  m_stTessaro.sRepDroitTest = sDroitTest;
}

// Values of a new project. The -1 in m_nOptionAnim5 is also what the reader stores when the third
// option is below 2 and no fifth value follows.
void CInfoProjet::__ParamAnimDefaut() {
  m_tabParamAnimFen[0] = {};
  m_tabParamAnimFen[1] = {};
  m_tabOptionsAnim[0] = 0;
  m_tabOptionsAnim[1] = 100;
  m_tabOptionsAnim[2] = 2;
  m_tabOptionsAnim[3] = 1;
  m_nOptionAnim5 = -1;
}

// Gives a new project its starting values. The base class goes first, and if it refuses the name
// nothing of this class has changed yet.
bool CInfoProjet::vbInit(const wchar_t* pszNom) {
  if (!CInfoEnsembleCommunPrj::vbInit(pszNom)) return false;
  m_sRepertoire = L"";
  m_sNomComposant = pszNom;
  SansTessaro();
  m_sTexteA = L"";
  m_sPremiereFenetre = L"";
  m_sComposantPremiereFenetre = L"";
  m_clTexteMultilingue.SupprimeTouteLangue();
  m_nOptionC = 0;
  m_nOptionE = 1;
  // Zero is kept for a new project, whereas __bLitProjet turns a stored 0 into 1.
  m_eLangue = 0;
  m_tabTexteF.clear();
  m_clTabVJM.Vide();
  // Releases the references before the list is emptied; clearing m_tabComposants directly would
  // lose them.
  __LibereComposants();
  // The module managers are replaced, not emptied, so a pointer to the previous ones must not be
  // kept across this call.
  m_pclModules1 = std::make_unique<CGestionModulesExternes>();
  m_pclModules2 = std::make_unique<CGestionModulesExternes>();
  m_nOptionG = 1;
  m_nOptionH = 0;
  m_bAmbianceMessageBox = 0;
  m_nOptionI = m_nOptionJ = 1;
  m_tabLangues.clear();
  m_pclTabInfoLangue->Vide();
  // 651 is 0x28B and so includes bit 0x80, the bit the reader also forces on for records from
  // version 358 on.
  m_nJeuOptions = 651;
  m_nOptionL = m_nOptionM = 0;
  m_sTexteN = L"";
  m_nOptionO = 0;
  m_sTexteP = L"";
  m_sTexteQ = L"";
  m_nIdConfiguration = -1;
  m_nOptionR = 0;
  m_nOptionS = 1;
  m_clAnimationChamp0.SetSize(0);
  m_clAnimationChamp6.SetSize(0);
  for (CSimpleBuffer& cl : m_tabMenuFAA) cl.SetSize(0);
  m_nOptionModules = 0;
  m_nOptionT = 1;
  // Same choice as in the constructor; the two must be changed together, or a project would differ
  // before and after vbInit.
  m_nOptionU = m_nProduit == kPRODUIT_MOBILE ? 1000 : 100000;
  m_nOptionV = 1;
  m_bAssistanceAutoQB = 1;
  m_bCreationAutoFichiers = 1;
  __ParamAnimDefaut();
  m_tabAideNouveaute.clear();
  m_nOptionAide = 0;
  m_sTexteW = L"";
  m_sTexteX = L"";
  m_tabComposantsInternes.clear();
  m_sPalette = L"";
  return true;
}

// Derives the option set of older records from their option word. The result starts at 128 and
// gains bits 1, 2, 4 and 16. For example 0x040000C2 has both bits of 0xC0, one bit of 0x24006 and
// bit 26, giving 128 + 1 + 2 + 4 = 135.
u32 CInfoProjet::s_nJeuOptionsDepuisMot(u32 dwMot) {
  u32 w = dwMot;
  // Zero, or a word with its top bit set, is replaced by a default in which bit 26 is clear and
  // the other tested bits are set: 128 + 1 + 2 + 16 = 147.
  if (static_cast<i32>(w) <= 0) w = 0x7BFFFFFF;
  u32 n = 128;
  // Both bits of 0xC0 are needed here, while a single bit of 0x24006 is enough in the next test.
  if ((w & 0xC0) == 0xC0) n += 1;
  if ((w & 0x24006) != 0) n += 2;
  if ((w & (1u << 29)) != 0) n |= 1u << 4;
  if ((w & (1u << 26)) != 0) n |= 1u << 2;
  return n;
}

// Stores a directory without its trailing separators, of either kind: data// becomes data. The
// last remaining character is kept, so a root given as / stays /. Null and empty both clear the
// string.
void CInfoProjet::__SetRep(const wchar_t* psz, CTString& s) {
  if (psz == nullptr || psz[0] == 0) {
    s = L"";
    return;
  }
  std::wstring w = psz;
  while (w.size() > 1 && (w.back() == L'/' || w.back() == L'\\')) w.pop_back();
  s = w.c_str();
}

// The window and its component form a pair: clearing the window clears the component too, even
// when pszComposant holds a name.
void CInfoProjet::SetPremiereFenetre(const wchar_t* pszFenetre, const wchar_t* pszComposant) {
  if (pszFenetre == nullptr || pszFenetre[0] == 0) {
    m_sPremiereFenetre = L"";
    m_sComposantPremiereFenetre = L"";
    return;
  }
  m_sPremiereFenetre = pszFenetre;
  m_sComposantPremiereFenetre = pszComposant;
}

void CInfoProjet::SetTKXParamLDAP(const wchar_t* pszServeur, u32 nPort, const wchar_t* pszTexte, u32 nValeur,
                                  signed char b) {
  m_stTessaro.sServeurLDAP = pszServeur;
  m_stTessaro.nPortLDAP = nPort;
  m_stTessaro.sTexteLDAP = pszTexte;
  m_stTessaro.nValeurLDAP = nValeur;
  // The sign is kept on the way to 32 bits: 1 gives 1, and -1 gives 0xFFFFFFFF.
  m_stTessaro.nDrapeauLDAP = static_cast<u32>(static_cast<i32>(b));
}

// A product other than site or mobile gets block 0, so the result is not null. The indexes follow
// the order in which __bLitProjet reads the three blocks.
const CSimpleBuffer* CInfoProjet::vpclGetBufferMenuFAA(int nProduit) {
  if (nProduit == kPRODUIT_SITE) return &m_tabMenuFAA[2];
  if (nProduit == kPRODUIT_MOBILE) return &m_tabMenuFAA[1];
  return &m_tabMenuFAA[0];
}

// Unlike the menu blocks there is no fallback: a product other than mobile or desktop gets null,
// which callers must test.
const CSimpleBuffer* CInfoProjet::vpclGetBufferAnimationChamp(int nProduit) {
  if (nProduit == kPRODUIT_MOBILE) return &m_clAnimationChamp6;
  if (nProduit == kPRODUIT_BUREAU) return &m_clAnimationChamp0;
  return nullptr;
}

// This getter can change the project: when no element of that name is found with type 3, the
// stored name is erased and does not come back if the element is added later. The returned pointer
// refers to the member's text.
const wchar_t* CInfoProjet::vpszGetPageIndexVersion18() {
  if (!bRechercheElementEx(m_sPageIndexVersion18.pszGet(), 3)) m_sPageIndexVersion18 = L"";
  return m_sPageIndexVersion18.pszGet();
}

bool CInfoProjet::vbGetCheminFichierGenerationHTML(const wchar_t* pszNom, CTStringPL* pclChemin,
                                                   CTStringPL* pclNomCourt) {
  // The path is emptied before the search, so a caller that gets false does not see an old path.
  // pclNomCourt is not touched in that case. Either output may be null when it is not wanted.
  if (pclChemin != nullptr) pclChemin->SupprimeTouteLangue();
  CInfoElementEnsemble* pcl = pclRechercheElementEx(pszNom, 1);
  if (pcl == nullptr) return false;
  if (pclChemin != nullptr) pcl->vGetCheminFichierGenerationHTML(pclChemin);
  if (pclNomCourt != nullptr) pcl->vGetNomCourtFichierGeneration(pclNomCourt);
  return true;
}

// ---- Reading

void CInfoProjet::__DeserialiseBuffer(CVJBuffer& cl, CSimpleBuffer& clBloc) {
  // The block is stored as a buffer inside the buffer. Its bytes are copied into clBloc because
  // clImbrique ends with this method.
  CVJBuffer clImbrique;
  cl.DeserialiseBuffer(&clImbrique);
  clBloc.CopyBuffer(clImbrique.pGetBuffer(), static_cast<unsigned long>(clImbrique.dwGetSize()));
}

// Reads the animation settings, with one inner section per window entry. The version passed is
// that of the project record, as the block carries none of its own.
void CInfoProjet::__DeserialiseParamAnim(CVJBuffer& cl, u32 v) {
  const unsigned int nFin = xDebutSection(cl);
  for (STParamAnimFen& st : m_tabParamAnimFen) {
    const unsigned int n = xDebutSection(cl);
    for (int i = 0; i < 4; ++i) st.n[i] = nU32(cl);
    // Before version 320 an entry has four values; the last two then keep what they held before
    // the load.
    if (v >= 320) {
      st.n[4] = nU32(cl);
      st.n[5] = nU32(cl);
    }
    FinSection(cl, n);
  }
  m_tabOptionsAnim[0] = nU32(cl);
  m_tabOptionsAnim[1] = nU32(cl);
  if (v >= 304) {
    m_tabOptionsAnim[2] = nU32(cl);
    m_tabOptionsAnim[3] = nU32(cl);
    // The fifth value is stored only when the third is at least 2. With 2 one more u32 is read;
    // with 1 none is, and reading anyway would take bytes belonging to whatever follows.
    m_nOptionAnim5 = m_tabOptionsAnim[2] >= 2 ? static_cast<int>(nU32(cl)) : -1;
  } else {
    // Records before 304 stop after two values. The third becomes 0 here, not the 2 of a new
    // project.
    m_tabOptionsAnim[2] = 0;
    m_tabOptionsAnim[3] = 1;
  }
  FinSection(cl, nFin);
}

// Loads the project in a fixed order: the base part, which also yields the version, then values
// for fields an old record lacks, then the project's own record. Read errors in that last part
// come from xErreurLecture and not from the returned bool.
bool CInfoProjet::vbCharge(CVJBuffer& cl, u16* pnVersion, CXError* pclErreur, const wchar_t* pszNom, int eType) {
  u16 nV = 0;
  const bool bOk = CInfoEnsembleCommunPrj::vbCharge(cl, &nV, pclErreur, pszNom, eType);
  // The version is handed over before bOk is tested, so the caller receives it even when the load
  // fails.
  if (pnVersion != nullptr) *pnVersion = nV;
  // 1.
  if (!bOk) return false;
  const u32 v = nV;
  // 2.
  m_bUniteMultiplateforme = 0;
  // These fields come late in the record or only in recent versions. Setting them first keeps
  // values of an earlier load from surviving when the record ends before them.
  m_bChangementLangueImmediat = 0;
  m_bLangueAutomatique = 0;
  m_bCacheImageAKP = 0;
  m_bNationAutomatique = 0;
  m_nJeuOptions = 128;
  // 3.
  if (v < 374) __FixeExtensionPagesStatiquesAnciensProjets();
  if (v <= 318) __AssistanceAutoQBAncienProjet();
  // Older layouts have a reader of their own and must not reach __bLitProjet, whose field order
  // does not apply to them.
  if (v < kVERSION_ENSEMBLE_CODE) {
    bChargeObsolete(cl, nV, pclErreur, pszNom);
    return true;
  }
  // The flag is stored from 327 on. Older projects get it off, although vbInit turns it on for new
  // ones.
  if (v <= 326) m_bCreationAutoFichiers = 0;
  // 4.
  __bLitProjet(cl, v);
  return true;
}

// Reads the fields strictly in stored order, since nothing but the cursor tells where the next one
// starts. A field skipped or read twice would shift all those after it. Each path returns true,
// including the early returns of older versions.
bool CInfoProjet::__bLitProjet(CVJBuffer& cl, u32 v) {
  // 4.1
  u32 N = 0;
  // N stays in scope because the flags of these files come much later, in step 4.22, without a
  // count of their own.
  if (v <= 360) {
    N = nU32(cl);
    for (u32 i = 0; i < N; ++i) {
      CTString s;
      Chaine(cl, s);
      m_tabAutre.push_back(s);
    }
  }
  if (v <= 335) Chaine(cl, m_sAnalyse);                      // 4.2
  Chaine(cl, m_sPremiereFenetre);                            // 4.3
  Chaine(cl, m_sNomComposant);                               // 4.4
  Chaine(cl, m_sRepDonneeExe);                               // 4.5
  Chaine(cl, m_sRepDonneeTest);
  TexteMultilingue(cl, m_clTexteMultilingue);                // 4.6
  if (v <= 335) Chaine(cl, m_sMilieu);                       // 4.7
  Chaine(cl, m_sTexteD);                                     // 4.8
  m_nOptionAnalyse = nU32(cl);                               // 4.9
  if (v <= 335) Chaine(cl, m_sUML);                          // 4.10
  m_eLangue = nU32(cl);                                      // 4.11
  if (m_eLangue == 0) m_eLangue = 1;
  m_stTessaro.nMode = nU32(cl);                              // 4.12
  // A non-zero mode implies these two values for records too old to store them. From 364 the
  // stored nModeCompatible replaces the first.
  if (m_stTessaro.nMode != 0) {
    m_stTessaro.nModeCompatible = 1;
    m_stTessaro.nValeur5 = 1;
  }
  Chaine(cl, m_stTessaro.sRepExe);                           // 4.13
  Chaine(cl, m_stTessaro.sRepTest);
  {                                                          // 4.14
    const u32 n = nU32(cl);
    m_tabTexteF.clear();
    for (u32 i = 0; i < n; ++i) {
      CTString s;
      Chaine(cl, s);
      m_tabTexteF.push_back(s);
    }
  }
  Chaine(cl, m_stTessaro.sMotDePasse);                       // 4.15
  m_clTabVJM.Deserialise(cl);                                // 4.16
  __DeserialiseTabComposantExterne(cl, v);                   // 4.17
  Chaine(cl, m_sComposantPremiereFenetre);                   // 4.18
  m_nOptionG = nU32(cl);                                     // 4.19
  m_nOptionH = nU32(cl);
  Chaine(cl, m_sTexteB);                                     // 4.20
  m_nOptionI = nU32(cl);                                     // 4.21
  m_nOptionJ = nU32(cl);
  if (v <= 360) {                                            // 4.22
    // Flag i belongs to string i of step 4.1, so the two tables have to be filled in the same
    // order.
    for (u32 i = 0; i < N; ++i) m_tabAutreDansBibli.push_back(static_cast<signed char>(xLitDrapeau(cl)));
  }
  Chaine(cl, m_sPageIndexVersion18);                         // 4.23
  // From 371 the string is still in the record and has to be read to move the cursor, but its
  // value is discarded.
  if (v >= 371) m_sPageIndexVersion18 = L"";
  {                                                          // 4.24
    const u32 n = nU32(cl);
    m_tabLangues.clear();
    // Each language takes four bytes, so a count above a quarter of what remains cannot be true:
    // with 10 bytes left, 2 is the most. Dividing avoids the 32-bit overflow that n * 4 could
    // give, and the test stops a damaged count before the table grows.
    if (n > cl.dwGetReste() / 4) xErreurLecture(L"languages");
    for (u32 i = 0; i < n; ++i) m_tabLangues.push_back(nU32(cl));
  }
  m_dwMotOptions = nU32(cl);                                 // 4.25
  // A first value, which later steps may correct: versions 337 to 357 adjust bit 0x80 from
  // m_nOptionK, and from 358 the stored set replaces it entirely.
  m_nJeuOptions = s_nJeuOptionsDepuisMot(m_dwMotOptions);
  m_pclModules1->Deserialise(cl, v, static_cast<int>(m_nOptionModules));  // 4.26
  m_nOptionT = nU32(cl);                                     // 4.27
  m_nOptionU = nU32(cl);
  m_nOptionV = nU32(cl);
  m_nOptionL = nU32(cl);
  m_nOptionM = nU32(cl);
  Chaine(cl, m_sTexteN);                                     // 4.28
  m_nOptionO = nU32(cl);                                     // 4.29
  Chaine(cl, m_sTexteP);                                     // 4.30
  Chaine(cl, m_sTexteQ);                                     // 4.31
  m_stTessaro.nValeur1 = nU32(cl);                           // 4.32
  Chaine(cl, m_stTessaro.sTexte1);
  m_stTessaro.nPortServeur = nU32(cl);
  Chaine(cl, m_stTessaro.sTexte2);
  Chaine(cl, m_stTessaro.sTexte3);
  Chaine(cl, m_stTessaro.sTexte4);
  Chaine(cl, m_stTessaro.sTexte5);
  Chaine(cl, m_stTessaro.sTexte6);
  __ChargeTabInfoLangue(cl);                                 // 4.33
  // The cast turns a stored 0xFFFFFFFF into -1, the value vbInit gives a new project.
  m_nIdConfiguration = static_cast<int>(nU32(cl));           // 4.34
  __DeserialiseParamAnim(cl, v);                             // 4.35
  m_nOptionR = nU32(cl);                                     // 4.36
  m_nOptionS = nU32(cl);
  m_nOptionC = nU32(cl);                                     // 4.37
  // Must precede the test on m_nOptionC below. A stored 1 becomes 0 and leaves m_nOptionE as
  // stored, whereas 2 with a non-empty m_sTexteD forces m_nOptionE to 0 before version 326.
  if (m_nOptionC == 1) m_nOptionC = 0;
  m_nOptionE = nU32(cl);                                     // 4.38
  if (v < 326 && !m_sTexteD.bEstVide() && m_nOptionC != 0) m_nOptionE = 0;
  m_nOptionAide = nU32(cl);                                  // 4.39
  {
    const u32 n = nU32(cl);
    m_tabAideNouveaute.clear();
    for (u32 i = 0; i < n; ++i) {
      STAideNouveaute st;
      Chaine(cl, st.sNom);
      st.eLangue = nU32(cl);
      m_tabAideNouveaute.push_back(std::move(st));
    }
  }
  // From here on each test marks the end of older records. A version 322 record, for instance,
  // reads the two rights directories and returns at the test for 323; the members below it keep
  // the values they had before.
  if (v < 319) return true;                                  // 4.40
  m_bAssistanceAutoQB = nU32(cl);
  if (v < 321) return true;                                  // 4.41
  // The value is not used, but its four bytes have to be passed over.
  nU32(cl);
  if (v < 322) return true;                                  // 4.42
  Chaine(cl, m_stTessaro.sRepDroitExe);
  Chaine(cl, m_stTessaro.sRepDroitTest);
  if (v < 323) return true;                                  // 4.43
  Chaine(cl, m_sTexteA);
  if (v < 324) return true;                                  // 4.44
  m_stTessaro.nValeur2 = nU32(cl);
  Chaine(cl, m_stTessaro.sServeurLDAP);
  m_stTessaro.nPortLDAP = nU32(cl);
  m_stTessaro.nValeurLDAP = nU32(cl);
  // Only version 345 has this text here. From 352 it has its own place after the menu blocks, and
  // versions 346 to 351 have neither.
  if (v == 345) Chaine(cl, m_stTessaro.sTexteLDAP);
  if (v < 325) return true;                                  // 4.45
  m_stTessaro.nDrapeauLDAP = nU32(cl);
  if (v < 326) return true;                                  // 4.46
  m_stTessaro.nValeur3 = nU32(cl);
  if (v < 327) return true;                                  // 4.47
  m_bCreationAutoFichiers = nU32(cl);
  if (v < 328) return true;                                  // 4.48
  Chaine(cl, m_sTexteW);
  Chaine(cl, m_sTexteX);
  if (v < 337) return true;                                  // 4.49
  m_nOptionK = nU32(cl);
  // Only the low byte of m_nOptionK counts: with a set of 147, a value of 0x100 clears bit 0x80
  // and leaves 19, while 1 keeps 147.
  if (v < 358) {
    if ((m_nOptionK & 0xFF) != 0) m_nJeuOptions |= 0x80u;
    else m_nJeuOptions &= ~0x80u;
  } else {
    m_nJeuOptions |= 0x80u;
  }
  if (v < 338) return true;                                  // 4.50
  __DeserialiseTabComposantInterne(cl, v);
  if (v < 340) return true;                                  // 4.51
  __DeserialiseBuffer(cl, m_clAnimationChamp0);
  if (v < 341) return true;                                  // 4.52
  // The loop order fixes which product owns which block; vpclGetBufferMenuFAA depends on it.
  for (CSimpleBuffer& clBloc : m_tabMenuFAA) __DeserialiseBuffer(cl, clBloc);
  if (v < 352) return true;                                  // 4.53
  Chaine(cl, m_stTessaro.sTexteLDAP);
  if (v < 353) return true;                                  // 4.54
  __bChargePlateforme(cl, v);
  if (v < 354) return true;                                  // 4.55
  m_clSaaS.Deserialise(cl);
  if (v < 355) return true;                                  // 4.56
  m_bAmbianceMessageBox = nU32(cl);
  if (v < 358) return true;                                  // 4.57
  {
    u32 n = 0;
    const u32 nDefaut = 0;
    cl.GetTableau(&n, 1, sizeof(u32), &nDefaut);
    // Drops the set built from the option word and keeps bit 0x80 on whatever was stored: 3
    // becomes 0x83.
    m_nJeuOptions = n | 0x80u;
  }
  if (v < 360) return true;                                  // 4.58
  Chaine(cl, m_sPalette);
  if (v < 362) return true;                                  // 4.59
  m_bGabaritApercu = nU32(cl);
  if (v < 364) return true;                                  // 4.60
  m_stTessaro.nValeur4 = nU32(cl);
  m_stTessaro.nModeCompatible = nU32(cl);
  if (v < 365) return true;                                  // 4.61
  m_bChangementLangueImmediat = nU32(cl);
  if (v < 366) return true;                                  // 4.62
  m_bGabaritTKX = nU32(cl);
  if (v < 367) return true;                                  // 4.63
  m_clPolitique.Deserialise(cl);
  if (v < 368) return true;                                  // 4.64
  // The second module table uses the same m_nOptionModules as the first, a member this method does
  // not read from the record.
  m_pclModules2->Deserialise(cl, v, static_cast<int>(m_nOptionModules));
  if (v < 369) return true;                                  // 4.65
  m_bLangueAutomatique = nU32(cl);
  if (v < 370) return true;                                  // 4.66
  m_bCacheImageAKP = nU32(cl);
  if (v < 372) return true;                                  // 4.67
  m_stTessaro.nComposantInterne = nU32(cl);
  if (v < 373) return true;                                  // 4.68
  m_bMaintenirSession = nU32(cl);
  if (v < 374) return true;                                  // 4.69
  m_bCompat18Accueil = nU32(cl);
  m_eExtensionPagesStatiques = nU32(cl);
  if (v < 375) return true;                                  // 4.70
  m_bModificationDynamiqueIHM = nU32(cl);
  if (v < 376) return true;                                  // 4.71
  Chaine(cl, m_sIdGoogleMaps);
  if (v < 377) return true;                                  // 4.72
  __DeserialiseBuffer(cl, m_clAnimationChamp6);
  if (v < 378) return true;                                  // 4.73
  // Opens a section and goes straight to its end, which passes over its contents whatever their
  // length.
  FinSection(cl, xDebutSection(cl));
  if (v < 379) return true;                                  // 4.74
  // The read serves to advance the cursor; the member ends at 1 whatever was stored.
  m_stTessaro.nValeur5 = nU32(cl);
  m_stTessaro.nValeur5 = 1;
  if (v < 380) return true;                                  // 4.75
  {
    const unsigned int nFin = xDebutSection(cl);
    m_eThemeAndroid = nU32(cl);
    // Closing by the section's end, not by the bytes read, lets the section hold more than the
    // theme without disturbing the next field.
    FinSection(cl, nFin);
  }
  if (v < 381) return true;                                  // 4.76
  m_bNationAutomatique = nU32(cl);
  if (v < 383) return true;                                  // 4.77
  m_eEditionAExec = nU32(cl);
  if (v < 384) return true;                                  // 4.78
  // The last field of the record. A new one belongs after it, behind its own version test, so that
  // records already stored still end where they should.
  m_bUniteMultiplateforme = nU32(cl);
  return true;
}

// Asks the VM in the call context to create a component object by its identifier and returns that
// object's C interface. Without a context or VM the result is null and pclErreur is not touched; a
// creation that yields no object also gives null. The object is not released here.
void* pCreeProprieteDino(STKLAppel* pstContexte, CXError* pclErreur, const wchar_t* pszIdType) {
  if (pstContexte == nullptr || pstContexte->piVM == nullptr) return nullptr;
  IObjetComposante* pi = pstContexte->piVM->vpiCreeObjetComposanteParID(pszIdType, pclErreur);
  return pi != nullptr ? pi->vpGetInterfaceC() : nullptr;
}

}  // namespace vj
