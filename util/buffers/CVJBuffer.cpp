/*
 * Holds a growable byte block with a cursor, in which the bytes from m_nPremierCode on can be
 * packed and then enciphered in place. m_bCode tells whether that part is coded now, m_bPacke and
 * m_bCrypte which steps were applied. Reads and writes at the cursor go through __xPrepare, which
 * decodes the whole part as soon as an access would reach into it; __CodeBuffer has to run to code
 * it again. Packing and unpacking write to a second block, the zone, and copy the result back. The
 * key is derived again from its recorded source when the cipher changes.
 */
#include "util/buffers/CVJBuffer.h"

#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <string>

#include "util/compress/BlocCompresse.h"
#include "util/compress/CCompresseur.h"
#include "util/crypto/CCryptHomeMade.h"
#include "util/crypto/CCryptRC5.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/platform/XMalloc.h"

namespace vj {
namespace {

// The default password setting: the built-in value until a caller sets
// another. Read under the lock so that a late setter never tears a copy.
std::mutex gclMutexMotDePasse;
std::wstring* gpsMotDePasseDefaut = nullptr;  // null: the built-in value

void Efface(void* p, std::size_t n) {
  // The volatile pointer makes each zero a store the compiler must keep; a plain memset on memory
  // about to be freed could be dropped as dead.
  volatile u8* q = static_cast<volatile u8*>(p);
  while (n-- > 0) *q++ = 0;
}

wchar_t* pszCopieW(const wchar_t* psz) {
  const std::size_t n = std::wcslen(psz) + 1;
  wchar_t* p = static_cast<wchar_t*>(XXMALLOC_pNew_(n * sizeof(wchar_t)));
  std::memcpy(p, psz, n * sizeof(wchar_t));
  return p;
}

char* pszCopieA(const char* psz) {
  const std::size_t n = std::strlen(psz) + 1;
  char* p = static_cast<char*>(XXMALLOC_pNew_(n));
  std::memcpy(p, psz, n);
  return p;
}

// Takes the pointer by reference and nulls it, so that a second call finds nothing to free. The
// wipe has to come before the free and covers the characters up to the terminator.
void LibereW(wchar_t*& p) {
  if (p != nullptr) {
    Efface(p, std::wcslen(p) * sizeof(wchar_t));
    XMALLOC_Del_(p);
    p = nullptr;
  }
}

void LibereA(char*& p) {
  if (p != nullptr) {
    Efface(p, std::strlen(p));
    XMALLOC_Del_(p);
    p = nullptr;
  }
}

CVJBuffer::eBUFFER_CRYPTMETHOD eCryptValide(CVJBuffer::eBUFFER_CRYPTMETHOD e) {
  // The cast to u32 turns a negative value into a large one, so one comparison rejects both sides
  // of the range. A rejected value means no cipher.
  return static_cast<u32>(e) <= CVJBuffer::BUFFER_CRYPT_RC5_16 ? e : CVJBuffer::BUFFER_CRYPT_AUCUN;
}

CVJBuffer::eBUFFER_PACKMETHOD ePackValide(CVJBuffer::eBUFFER_PACKMETHOD e) {
  return e == CVJBuffer::BUFFER_PACK_1 || e == CVJBuffer::BUFFER_PACK_2 ? e : CVJBuffer::BUFFER_PACK_AUCUN;
}

// Most bytes a method 2/4 code stream of p bytes can unpack to: codes are at
// least 9 bits wide, and each gives at most one byte more than the one
// before it since the last clear, never more than the dictionary holds. A
// header stating more is damaged; the bound keeps such a header from making
// the buffer allocate for it.
u64 nPlafondLZW(u64 p) {
  // Example: p = 9 gives 9 codes, hence at most 1 + 2 + ... + 9 = 45 bytes.
  const u64 nCodes = p * 8 / 9 + 1;
  const u64 nChaineMax = 65536;
  if (nCodes <= nChaineMax) return nCodes * (nCodes + 1) / 2;
  // The first 65536 codes give the triangular total; each one after them adds at most 65536 bytes.
  return nChaineMax * (nChaineMax + 1) / 2 + (nCodes - nChaineMax) * nChaineMax;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

void CVJBuffer::__Init(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, u64 nSize, u64 nStep) {
  if (nSize > kTAILLE_MAX) throw std::bad_alloc();
  m_bCrypte = m_bPacke = m_bCode = false;
  m_nPremierCode = 0;
  m_eModeDeserialTString = MTS_LECTURE;
  m_nPas = nStep;
  m_eCrypt = eCryptValide(eCrypt);
  m_ePack = ePackValide(ePack);
}

CVJBuffer::CVJBuffer() : CVJBuffer(0ul, static_cast<unsigned long>(kPAS_DEFAUT)) {}

CVJBuffer::CVJBuffer(unsigned long nSize) : CVJBuffer(nSize, static_cast<unsigned long>(kPAS_DEFAUT)) {}

CVJBuffer::CVJBuffer(unsigned long nSize, unsigned long nStep) {
  __Init(BUFFER_CRYPT_AUCUN, BUFFER_PACK_AUCUN, nSize, nStep);
  __vAllocBuffer(nSize);
}

// Shared body of the constructors that take a method. A destructor does not run for an object
// whose constructor throws, so whatever was taken is released here by hand. The compressor must
// exist before __vAllocBuffer, which sizes the zone through it.
void CVJBuffer::__Construit(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, unsigned long nSize,
                            unsigned long nStep, bool bCrypt, const wchar_t* pszW, const char* pszA, const Cle* pKey) {
  __Init(eCrypt, ePack, nSize, nStep);
  try {
    if (bCrypt) __InitCrypt(pszW, pszA, pKey);
    if (m_ePack != BUFFER_PACK_AUCUN) __vAllocPackObject();
    __vAllocBuffer(nSize);
  } catch (...) {
    __LibereTout();
    throw;
  }
}

CVJBuffer::CVJBuffer(eBUFFER_PACKMETHOD ePack, unsigned long nSize, unsigned long nStep) {
  __Construit(BUFFER_CRYPT_AUCUN, ePack, nSize, nStep, false, nullptr, nullptr, nullptr);
}

CVJBuffer::CVJBuffer(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, unsigned long nSize,
                     unsigned long nStep, const wchar_t* pszPassword) {
  // A null password is accepted: __InitCrypt still runs and derives the key from the default
  // password.
  __Construit(eCrypt, ePack, nSize, nStep, true, pszPassword, nullptr, nullptr);
}

CVJBuffer::CVJBuffer(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, unsigned long nSize,
                     unsigned long nStep, const char* pszPassword) {
  __Construit(eCrypt, ePack, nSize, nStep, true, nullptr, pszPassword, nullptr);
}

CVJBuffer::CVJBuffer(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, unsigned long nSize,
                     unsigned long nStep, const Cle* pKey) {
  __Construit(eCrypt, ePack, nSize, nStep, true, nullptr, nullptr, pKey);
}

CVJBuffer::CVJBuffer(const CSimpleBuffer& cl) {
  __Init(BUFFER_CRYPT_AUCUN, BUFFER_PACK_AUCUN, 0, kPAS_DEFAUT);
  const u64 n = cl.nGetSize();
  if (n > kTAILLE_MAX) throw std::bad_alloc();
  __vAllocBuffer(n);
  if (n != 0) std::memcpy(m_pbyData, cl.pGetData(), n);
}

// The source is not const because copying it can change it: GetAll decodes its coded part and puts
// its cursor at 0.
CVJBuffer::CVJBuffer(CVJBuffer& src) : CVJUnknown(src) {
  try {
    __CopieDepuis(src);
  } catch (...) {
    __LibereTout();
    throw;
  }
}

CVJBuffer& CVJBuffer::operator=(CVJBuffer& src) {
  // Without this test __LibereTout would free the content about to be copied.
  if (&src == this) return *this;
  __LibereTout();
  __CopieDepuis(src);
  return *this;
}

// Methods, key, its source and step from src, then src's plain content.
void CVJBuffer::__CopieDepuis(CVJBuffer& src) {
  __Init(src.m_eCrypt, src.m_ePack, 0, src.m_nPas);
  if (src.m_eSourceCle == CLE_MOTDEPASSE) m_pszMotDePasse = pszCopieW(src.m_pszMotDePasse);
  if (src.m_eSourceCle == CLE_MOTDEPASSE_ANSI) m_pszMotDePasseA = pszCopieA(src.m_pszMotDePasseA);
  // Set after the string copies, so that a copy that throws does not leave a source tag without
  // its password.
  m_eSourceCle = src.m_eSourceCle;
  if (m_eCrypt != BUFFER_CRYPT_AUCUN) __vAllocCryptObject();
  // The key bytes are copied rather than derived again; a key given directly has no password to
  // derive it from.
  std::memcpy(m_abyCle, src.m_abyCle, sizeof(m_abyCle));
  if (m_ePack != BUFFER_PACK_AUCUN) __vAllocPackObject();
  __vAllocBuffer(src.m_nCapacite);
  // Fills this buffer through SetAll. A coded part of the source that cannot be decoded makes the
  // whole copy throw.
  src.GetAll(this);
}

CVJBuffer::~CVJBuffer() { __LibereTout(); }

void CVJBuffer::__LibereTout() {
  if (m_pbyData != nullptr || m_pbyZone != nullptr) __vFreeBuffer();
  // __vFreeBuffer frees the zone only while a pack method is set; this call covers the other case.
  __vFreeZBuffer();
  __vFreePackObject();
  __vFreeCryptObject();
  __OublieMotDePasse();
  Efface(m_abyCle, sizeof(m_abyCle));
}

// Moves the content by handing over the pointers, with no copy and no decoding: a coded part
// arrives still coded, along with the cipher object, the key and the passwords that go with it.
void CVJBuffer::Transfert(CVJBuffer* src) {
  if (src == nullptr || src == this) return;
  __LibereTout();
  m_eCrypt = src->m_eCrypt;
  m_ePack = src->m_ePack;
  m_bCrypte = src->m_bCrypte;
  m_bPacke = src->m_bPacke;
  m_bCode = src->m_bCode;
  m_nCapacite = src->m_nCapacite;
  m_nTaille = src->m_nTaille;
  m_nPremierCode = src->m_nPremierCode;
  m_nPas = src->m_nPas;
  m_pbyData = src->m_pbyData;
  m_nCurseur = src->m_nCurseur;
  m_pbyZone = src->m_pbyZone;
  m_nTailleZone = src->m_nTailleZone;
  m_pclCompresseur = src->m_pclCompresseur;
  m_eModeDeserialTString = src->m_eModeDeserialTString;
  // The reference moves with the pointer, so the count is not touched.
  m_pclCrypt = src->m_pclCrypt;
  std::memcpy(m_abyCle, src->m_abyCle, sizeof(m_abyCle));
  m_eSourceCle = src->m_eSourceCle;
  m_pszMotDePasse = src->m_pszMotDePasse;
  m_pszMotDePasseA = src->m_pszMotDePasseA;

  // The source must give up each pointer it handed over, or both destructors would free the same
  // blocks. It ends empty and without methods; its step and m_eModeDeserialTString keep their
  // values.
  src->m_pbyData = nullptr;
  src->m_pbyZone = nullptr;
  src->m_nTailleZone = 0;
  src->m_pclCompresseur = nullptr;
  src->m_pclCrypt = nullptr;
  src->m_pszMotDePasse = nullptr;
  src->m_pszMotDePasseA = nullptr;
  src->m_eSourceCle = CLE_DEFAUT;
  Efface(src->m_abyCle, sizeof(src->m_abyCle));
  src->m_nCapacite = src->m_nTaille = src->m_nCurseur = 0;
  src->m_nPremierCode = 0;
  src->m_bCrypte = src->m_bPacke = src->m_bCode = false;
  src->m_eCrypt = BUFFER_CRYPT_AUCUN;
  src->m_ePack = BUFFER_PACK_AUCUN;
}

// ---------------------------------------------------------------------------
// Allocation hooks

void CVJBuffer::__vAllocBuffer(u64 n) {
  // The capacity is set first because __vAllocZBuffer sizes the zone from it. The length becomes n
  // too, so a new buffer holds n undefined bytes. An earlier block must already be freed: its
  // pointer is overwritten.
  m_nCapacite = n;
  if (n != 0) m_pbyData = static_cast<u8*>(XXMALLOC_pNew_(n));
  m_nCurseur = 0;
  if (m_ePack != BUFFER_PACK_AUCUN) __vAllocZBuffer();
  m_nTaille = n;
}

// Changes the capacity and the zone but not the length, which the caller sets afterwards.
void CVJBuffer::__vReallocBuffer(u64 n) {
  if (n == 0) {
    XMALLOC_Del_(m_pbyData);
    m_pbyData = nullptr;
  } else {
    m_pbyData = static_cast<u8*>(XXMALLOC_pResize_(m_pbyData, n));
  }
  m_nCapacite = n;
  // A cursor beyond the new capacity goes to the start, not to the new end.
  if (m_nCurseur > n) m_nCurseur = 0;
  if (m_ePack != BUFFER_PACK_AUCUN && m_pclCompresseur != nullptr) {
    // The zone follows the capacity; __AssureZone still checks its size before each use.
    const u64 nZone = m_pclCompresseur->m_pclCompresseur->dwTailleBufferCompression(n);
    m_pbyZone = static_cast<u8*>(XXMALLOC_pResize_(m_pbyZone, nZone));
    m_nTailleZone = nZone;
  }
}

void CVJBuffer::__vFreeBuffer() {
  XMALLOC_Del_(m_pbyData);
  m_pbyData = nullptr;
  m_nCapacite = m_nTaille = m_nCurseur = 0;
  if (m_ePack != BUFFER_PACK_AUCUN) __vFreeZBuffer();
}

void CVJBuffer::__vAllocZBuffer() {
  if (m_pclCompresseur == nullptr) return;
  const u64 nZone = m_pclCompresseur->m_pclCompresseur->dwTailleBufferCompression(m_nCapacite);
  // The new zone is taken before the old one is freed, so a failed allocation leaves the old zone
  // in place.
  u8* p = static_cast<u8*>(XXMALLOC_pNew_(nZone));
  XMALLOC_Del_(m_pbyZone);
  m_pbyZone = p;
  m_nTailleZone = nZone;
}

void CVJBuffer::__vFreeZBuffer() {
  XMALLOC_Del_(m_pbyZone);
  m_pbyZone = nullptr;
  m_nTailleZone = 0;
}

void CVJBuffer::__vAllocPackObject() {
  if (m_pclCompresseur == nullptr) m_pclCompresseur = new CCompresseur(g_eGetCompresseurType(m_ePack));
}

void CVJBuffer::__vFreePackObject() {
  delete m_pclCompresseur;
  m_pclCompresseur = nullptr;
}

void CVJBuffer::__vAllocCryptObject() {
  CCrypt* p = nullptr;
  switch (m_eCrypt) {
    case BUFFER_CRYPT_HOMEMADE:
      p = new CCryptHomeMade(false);
      break;
    case BUFFER_CRYPT_RC5_12:
      p = new CCryptRC5(12);
      break;
    case BUFFER_CRYPT_RC5_16:
      p = new CCryptRC5(16);
      break;
    default:
      return;
  }
  // The buffer holds one reference, which __vFreeCryptObject gives back; the object is not deleted
  // directly.
  p->dwAddRef();
  m_pclCrypt = p;
}

void CVJBuffer::__vFreeCryptObject() {
  if (m_pclCrypt != nullptr) m_pclCrypt->dwRelease();
  m_pclCrypt = nullptr;
}

// ---------------------------------------------------------------------------
// Cipher set-up

void CVJBuffer::__OublieMotDePasse() {
  LibereW(m_pszMotDePasse);
  LibereA(m_pszMotDePasseA);
  m_eSourceCle = CLE_DEFAUT;
}

// Picks the key source and brings the key in line with it. A given key comes first, then the wide
// password, then the ANSI one; with none of them the source stays CLE_DEFAUT and __DeriveCle uses
// the default password. Without a cipher the arguments are ignored.
void CVJBuffer::__InitCrypt(const wchar_t* pszW, const char* pszA, const Cle* pKey) {
  if (m_eCrypt == BUFFER_CRYPT_AUCUN) {
    __vFreeCryptObject();
    return;
  }
  if (m_pclCrypt == nullptr) __vAllocCryptObject();
  // The old password is freed before the new one is copied, so pszW and pszA must not point to
  // this buffer's own strings.
  __OublieMotDePasse();
  if (pszW != nullptr) {
    m_pszMotDePasse = pszCopieW(pszW);
    m_eSourceCle = CLE_MOTDEPASSE;
  } else if (pszA != nullptr) {
    m_pszMotDePasseA = pszCopieA(pszA);
    m_eSourceCle = CLE_MOTDEPASSE_ANSI;
  }
  if (pKey != nullptr) {
    // A key given with a password wins over it.
    __OublieMotDePasse();
    std::memcpy(m_abyCle, *pKey, sizeof(m_abyCle));
    m_eSourceCle = CLE_DONNEE;
    return;
  }
  __DeriveCle();
}

// The key from its source, with the present cipher's own derivation.
void CVJBuffer::__DeriveCle() {
  if (m_pclCrypt == nullptr) return;
  switch (m_eSourceCle) {
    case CLE_MOTDEPASSE:
      m_pclCrypt->BuildCryptKey(&m_abyCle, m_pszMotDePasse);
      break;
    case CLE_MOTDEPASSE_ANSI:
      m_pclCrypt->BuildCryptKeyAnsi(&m_abyCle, m_pszMotDePasseA);
      break;
    // A key given as bytes has nothing to be derived from, so it stays the same when the cipher
    // changes.
    case CLE_DONNEE:
      break;
    case CLE_DEFAUT: {
      // The setting is copied under the lock and the key derived outside it, so a setter on
      // another thread may replace the string meanwhile.
      std::wstring s;
      {
        std::lock_guard<std::mutex> verrou(gclMutexMotDePasse);
        s = gpsMotDePasseDefaut != nullptr ? *gpsMotDePasseDefaut : std::wstring(kMOT_DE_PASSE_DEFAUT);
      }
      m_pclCrypt->BuildCryptKey(&m_abyCle, s.c_str());
      // The local copy is a password too, and the string's destructor would free it without wiping
      // it.
      Efface(s.data(), s.size() * sizeof(wchar_t));
      break;
    }
  }
}

void CVJBuffer::s_SetMotDePasseDefaut(const wchar_t* psz) {
  // Built before the lock is taken, so a failed allocation throws with the old setting intact.
  // Buffers that have already derived their key keep it until their next derivation.
  std::wstring* pNouveau = psz != nullptr ? new std::wstring(psz) : nullptr;
  std::lock_guard<std::mutex> verrou(gclMutexMotDePasse);
  // The setting it replaces is a password: cleared before it is freed.
  if (gpsMotDePasseDefaut != nullptr) {
    Efface(gpsMotDePasseDefaut->data(), gpsMotDePasseDefaut->size() * sizeof(wchar_t));
  }
  delete gpsMotDePasseDefaut;
  gpsMotDePasseDefaut = pNouveau;
}

const wchar_t* CVJBuffer::s_pszGetMotDePasseDefaut() {
  // The lock covers only the choice of the pointer. The string belongs to the setting, so the
  // result is valid until the next s_SetMotDePasseDefaut frees it.
  std::lock_guard<std::mutex> verrou(gclMutexMotDePasse);
  return gpsMotDePasseDefaut != nullptr ? gpsMotDePasseDefaut->c_str() : kMOT_DE_PASSE_DEFAUT;
}

// Releases the old cipher, then derives the key again because each cipher has its own derivation.
// Changing to no cipher keeps the password and its source, so a cipher chosen later derives its
// key from them.
void CVJBuffer::__ChangeMethodeCrypt(eBUFFER_CRYPTMETHOD e) {
  e = eCryptValide(e);
  __vFreeCryptObject();
  m_eCrypt = e;
  if (e == BUFFER_CRYPT_AUCUN) return;
  __vAllocCryptObject();
  __DeriveCle();
}

void CVJBuffer::__ChangeMethodePack(eBUFFER_PACKMETHOD e) {
  e = ePackValide(e);
  if (e == BUFFER_PACK_AUCUN) {
    __vFreeZBuffer();
    __vFreePackObject();
    m_ePack = e;
    return;
  }
  // Set before __vAllocPackObject, which picks the compressor type from it.
  m_ePack = e;
  __vAllocPackObject();
  if (m_pbyZone == nullptr) __vAllocZBuffer();
}

// ---------------------------------------------------------------------------
// Errors

void CVJBuffer::__xErreurDepassement(u64 nDemande) const {
  // Does not return, and callers rely on that. The remaining count in the message is read from the
  // cursor as it stands, so a caller that puts the cursor back first reports what remains from
  // there.
  const _stMyModuleInfo* pst = CModuleCourant::pstGetModuleInfo();
  CXError cl(pst);
  cl.SetErrorLevel(CXError::ERRORLEVEL_3);
  cl.InitModInfo(pst, false);
  cl.SetSystemError(0, nullptr);
  cl.AddDebugMessagePrintf(L"##(CVJBuffer)-A lire=<%u>, reste=<%u>##", static_cast<unsigned int>(nDemande),
                           static_cast<unsigned int>(dwGetReste()));
  cl.AddUserMessageFirst(pst, kMSG_LECTURE, L"memory buffer");
  throw cl;
}

// ---------------------------------------------------------------------------
// Size and cursor

void CVJBuffer::__ResizeBuffer(u64 n) {
  if (n > kTAILLE_MAX) throw std::bad_alloc();
  if (n > m_nCapacite) {
    // Grows by at least one step, so that small appends do not reallocate each time. With capacity
    // 100 and step 64, a request for 110 gives 164, while a request for 200 gives exactly 200.
    const u64 nNouvelle = n - m_nCapacite < m_nPas ? m_nCapacite + m_nPas : n;
    __vReallocBuffer(nNouvelle);
  } else if (n <= m_nTaille) {
    // Memory is given back only when at least one step would be spare. With capacity and length
    // 164 and step 64, going down to 120 keeps the block, going down to 100 reallocates it to 100.
    if (m_nCapacite - n >= m_nPas && n != m_nCapacite) {
      __vReallocBuffer(n);
    } else if (m_nCurseur >= n) {
      // A cursor at or past the new length goes back to 0 rather than to the end.
      m_nCurseur = 0;
    }
  }
  m_nTaille = n;
}

u64 CVJBuffer::__nCible(long nOffset, eBUFFER_SEEK eOrigin, bool* pbValide) const {
  // Works in signed 64 bits, so that a negative offset can be added to the cursor or the length. A
  // target before the start becomes 0: cursor 10 with offset -25 gives 0.
  i64 nBase = 0;
  *pbValide = true;
  switch (eOrigin) {
    case BUFFER_SEEK_DEBUT:
      nBase = 0;
      break;
    case BUFFER_SEEK_COURANT:
      nBase = static_cast<i64>(m_nCurseur);
      break;
    case BUFFER_SEEK_FIN:
      nBase = static_cast<i64>(m_nTaille);
      break;
    default:
      *pbValide = false;
      return m_nCurseur;
  }
  i64 nCible = 0;
  if (__builtin_add_overflow(nBase, static_cast<i64>(nOffset), &nCible)) {
    // An overflow upwards becomes the largest u64, which SeekNoResize cuts to the length and
    // __ResizeBuffer refuses.
    return nOffset < 0 ? 0 : ~u64{0};
  }
  return nCible < 0 ? 0 : static_cast<u64>(nCible);
}

void CVJBuffer::Seek(long nOffset, eBUFFER_SEEK eOrigin) {
  bool bValide = false;
  const u64 nCible = __nCible(nOffset, eOrigin, &bValide);
  if (!bValide) return;
  if (nCible > m_nTaille) {
    // Growing is a write of undefined bytes: never into a coded part.
    if (m_bCode) __xDecodeTout();
    __ResizeBuffer(nCible);
  }
  m_nCurseur = nCible;
}

void CVJBuffer::SeekNoResize(long nOffset, eBUFFER_SEEK eOrigin) {
  bool bValide = false;
  const u64 nCible = __nCible(nOffset, eOrigin, &bValide);
  if (!bValide) return;
  // The end is that of the bytes as they stand: nothing is decoded here, so over a coded part it
  // is the coded length.
  m_nCurseur = nCible > m_nTaille ? m_nTaille : nCible;
}

void CVJBuffer::SetSize(unsigned long n) {
  if (n == 0) {
    // Size 0 releases the block, where __ResizeBuffer could keep it; __vAllocBuffer(0) then gives
    // a packing buffer its zone again.
    __vFreeBuffer();
    __vAllocBuffer(0);
    return;
  }
  __ResizeBuffer(n);
}

void CVJBuffer::Resize(unsigned int n) {
  // n counts from the cursor: in a plain buffer of 25 bytes with the cursor at 20, n = 10 extends
  // the length to 30 and n = 3 changes nothing.
  const u64 nFin = m_nCurseur + n;
  if (nFin > m_nTaille) {
    if (m_bCode) __xDecodeTout();
    __ResizeBuffer(nFin);
  }
}

// Empties the buffer but keeps a block ready for writing: the capacity becomes nSize, or stays as
// it is when nSize is 0, and the length becomes 0.
void CVJBuffer::InitMemoire(unsigned long nSize, unsigned long nStep) {
  m_nPas = nStep;
  if (nSize != 0 && nSize != m_nCapacite) {
    if (nSize > kTAILLE_MAX) throw std::bad_alloc();
    __vReallocBuffer(nSize);
  }
  m_nTaille = 0;
}

void CVJBuffer::SetCodedSize(unsigned long n) {
  __ResizeBuffer(n);
  // The bytes are expected to arrive already coded, so the flags come from the methods and not
  // from a coding pass. With neither method set, decoding later just clears m_bCode.
  m_bPacke = m_ePack != BUFFER_PACK_AUCUN;
  m_bCrypte = m_eCrypt != BUFFER_CRYPT_AUCUN;
  m_bCode = true;
}

void CVJBuffer::MoveData(unsigned long nTo, unsigned long nFrom, unsigned long n) {
  if (n == 0) return;
  // Unless both ranges lie wholly before the coded part, that part is decoded first; the move
  // would otherwise mix plain and coded bytes.
  if (m_bCode && (nTo + n > m_nPremierCode || nFrom + n > m_nPremierCode)) __xDecodeTout();
  // Written as a subtraction because nFrom + n could wrap; once nFrom is known to be within the
  // length, the difference cannot go below zero.
  if (nFrom > m_nTaille || n > m_nTaille - nFrom) __xErreurDepassement(n);
  if (nTo > kTAILLE_MAX || n > kTAILLE_MAX - nTo) throw std::bad_alloc();
  if (nTo + n > m_nTaille) __ResizeBuffer(nTo + n);
  // The addresses are formed after the resize, which may have moved the block. The ranges may
  // overlap, hence memmove.
  std::memmove(m_pbyData + nTo, m_pbyData + nFrom, n);
  m_nCurseur = 0;
}

// Keeps the block and its capacity for reuse, but drops the length, the methods, the password and
// the key.
void CVJBuffer::ClearAll() {
  m_nTaille = 0;
  m_nCurseur = 0;
  m_bCrypte = m_bPacke = m_bCode = false;
  __vFreeCryptObject();
  __vFreeZBuffer();
  __vFreePackObject();
  m_eCrypt = BUFFER_CRYPT_AUCUN;
  m_ePack = BUFFER_PACK_AUCUN;
  __OublieMotDePasse();
  Efface(m_abyCle, sizeof(m_abyCle));
}

void CVJBuffer::GetOwnershipMemory(void** ppData, unsigned long* pnCapacity) {
  // The caller receives plain bytes. The size reported is the capacity, which can exceed the
  // length, so a caller who needs the length reads it beforehand.
  if (m_bCode) __xDecodeTout();
  if (ppData != nullptr) *ppData = m_pbyData;
  if (pnCapacity != nullptr) *pnCapacity = m_nCapacite;
  // With a null ppData nobody takes the block over, so it is freed here.
  if (ppData == nullptr) XMALLOC_Del_(m_pbyData);
  m_pbyData = nullptr;
  m_nCapacite = m_nTaille = m_nCurseur = 0;
  __vFreeZBuffer();
}

// For a caller that already holds the pointer: the block is forgotten, neither freed nor decoded.
void CVJBuffer::GetOwnershipMemory() {
  m_pbyData = nullptr;
  m_nCapacite = m_nTaille = m_nCurseur = 0;
  __vFreeZBuffer();
}

// Takes p over, so p must come from the allocator that XMALLOC_Del_ serves: the buffer will later
// resize or free it. Its content counts as plain, with the whole size as length up to kTAILLE_MAX.
void CVJBuffer::GiveOwnershipMemory(void* p, unsigned long n) {
  // Giving the buffer the block it already has must not free it.
  if (p != m_pbyData) XMALLOC_Del_(m_pbyData);
  m_pbyData = static_cast<u8*>(p);
  m_nCapacite = p != nullptr ? n : 0;
  m_nTaille = m_nCapacite > kTAILLE_MAX ? kTAILLE_MAX : m_nCapacite;
  m_nCurseur = 0;
  m_bCrypte = m_bPacke = m_bCode = false;
}

// ---------------------------------------------------------------------------
// Plain reads and writes

void CVJBuffer::__xDecodeTout() {
  if (m_bCode && !__UncodeBuffer()) {
    const _stMyModuleInfo* pst = CModuleCourant::pstGetModuleInfo();
    CXError cl(pst);
    cl.SetErrorLevel(CXError::ERRORLEVEL_3);
    cl.InitModInfo(pst, false);
    cl.SetSystemError(0, nullptr);
    cl.AddDebugMessagePrintf(L"##(CVJBuffer)-Partie codee illisible, debut=<%u>, taille=<%u>##",
                             static_cast<unsigned int>(m_nPremierCode), static_cast<unsigned int>(m_nTaille));
    cl.AddUserMessageFirst(pst, kMSG_LECTURE, L"memory buffer");
    throw cl;
  }
}

void CVJBuffer::__xPrepare(u64 n) {
  // Decodes only for an access that ends past m_nPremierCode. With the coded part at 16 and the
  // cursor at 10, 6 bytes leave it coded and 7 decode all of it. Bounds are tested after this
  // call, since decoding changes the length.
  if (m_bCode && m_nCurseur + n > m_nPremierCode) __xDecodeTout();
}

// Writes at the cursor without decoding; SetCodedData calls it directly for bytes already in coded
// form. When the write extends the buffer, p must not point into its block, which the resize may
// move.
void CVJBuffer::__EcritBrut(const void* p, u64 n) {
  if (n == 0) return;
  // Tested in two halves so that neither the subtraction nor the later sum can wrap.
  if (n > kTAILLE_MAX || m_nCurseur > kTAILLE_MAX - n) throw std::bad_alloc();
  const u64 nFin = m_nCurseur + n;
  if (nFin > m_nTaille) __ResizeBuffer(nFin);
  std::memmove(m_pbyData + m_nCurseur, p, n);
  m_nCurseur = nFin;
}

void CVJBuffer::__xEcrit(const void* p, u64 n) {
  __xPrepare(n);
  __EcritBrut(p, n);
}

// Returns a pointer into the block, not a copy. It holds until a call that resizes, decodes or
// frees the buffer.
u8* CVJBuffer::xpbyLit(u64 n) {
  __xPrepare(n);
  if (n > dwGetReste()) __xErreurDepassement(n);
  u8* p = m_pbyData + m_nCurseur;
  m_nCurseur += n;
  return p;
}

void CVJBuffer::__xLit(void* p, u64 n) {
  __xPrepare(n);
  if (n > dwGetReste()) __xErreurDepassement(n);
  // memcpy needs valid pointers even for zero bytes, and an empty buffer may have a null block.
  if (n != 0) std::memcpy(p, m_pbyData + m_nCurseur, n);
  m_nCurseur += n;
}

// Writes with the cursor moved to nOffset for the time of the call, so an offset inside a coded
// part decodes that part first.
void CVJBuffer::__EcritU32A(u64 nOffset, u32 v) {
  const u64 nCurseur = m_nCurseur;
  m_nCurseur = nOffset;
  try {
    __xEcrit(&v, sizeof(v));
  } catch (...) {
    // After a failed write the old position is put back only if it still lies within the length.
    if (nCurseur <= m_nTaille) m_nCurseur = nCurseur;
    throw;
  }
  m_nCurseur = nCurseur;
}

void CVJBuffer::Set(const void* p, unsigned long n) { __xEcrit(p, n); }

// Same read as __xLit, but too few bytes give false with the cursor unmoved instead of an
// exception. A coded part that cannot be decoded still throws.
bool CVJBuffer::Get(void* p, unsigned long n) {
  __xPrepare(n);
  if (n > dwGetReste()) return false;
  if (n != 0) std::memcpy(p, m_pbyData + m_nCurseur, n);
  m_nCurseur += n;
  return true;
}

unsigned long CVJBuffer::dwGet(void* p, unsigned long n) {
  __xPrepare(n);
  const u64 nReste = dwGetReste();
  // Takes what there is: with 5 bytes left, a request for 8 copies 5, moves the cursor by 5 and
  // returns 5.
  const u64 nPris = n < nReste ? n : nReste;
  if (nPris != 0) std::memcpy(p, m_pbyData + m_nCurseur, nPris);
  m_nCurseur += nPris;
  return static_cast<unsigned long>(nPris);
}

CVJBuffer& CVJBuffer::operator<<(unsigned int n) {
  __xEcrit(&n, sizeof(n));
  return *this;
}

// Writes a zero to hold the place and returns its offset, for SetNombreElement or SetTaillePartie
// to fill in once the value is known. An offset stays right when later writes move the block; a
// pointer would not.
unsigned long CVJBuffer::dwReserveNombreElement() {
  const u64 nOffset = m_nCurseur;
  *this << 0u;
  return static_cast<unsigned long>(nOffset);
}

unsigned int CVJBuffer::nReserveTaillePartie() { return static_cast<unsigned int>(dwReserveNombreElement()); }

void CVJBuffer::SetNombreElement(unsigned long nOffset, unsigned long n) { __EcritU32A(nOffset, static_cast<u32>(n)); }

void CVJBuffer::SetTaillePartie(unsigned int nOffset) {
  // The size runs from just after the 4-byte field to the cursor, which must stand at the end of
  // the part: field at 10 and cursor at 50 give 36.
  __EcritU32A(nOffset, static_cast<u32>(m_nCurseur - nOffset - 4));
}

void CVJBuffer::SetTableau(const void* p, unsigned long nCount, unsigned long nElementSize) {
  u64 nOctets = 0;
  // Tested before the first write, so a refused array leaves no lone count behind. The item size
  // is not stored; the reader must pass the same one.
  if (nCount > 0xFFFFFFFFul || __builtin_mul_overflow(static_cast<u64>(nCount), static_cast<u64>(nElementSize), &nOctets) ||
      nOctets > kTAILLE_MAX) {
    throw std::bad_alloc();
  }
  *this << static_cast<u32>(nCount);
  __xEcrit(p, nOctets);
}

// Fits the stored items into nMax places. With nMax = 4, a stored count of 6 reads 4 items and
// skips 2; a count of 3 reads 3 and copies pDefault into the fourth place, or leaves that place
// alone when pDefault is null.
void CVJBuffer::GetTableau(void* p, unsigned long nMax, unsigned long nElementSize, const void* pDefault) {
  const u64 nDebut = m_nCurseur;
  u32 nCount = 0;
  __xLit(&nCount, sizeof(nCount));
  const u64 nPris = nCount < nMax ? nCount : nMax;
  u64 nOctets = 0;
  if (__builtin_mul_overflow(nPris, static_cast<u64>(nElementSize), &nOctets) || nOctets > dwGetReste()) {
    m_nCurseur = nDebut;
    __xErreurDepassement(nOctets);
  }
  __xLit(p, nOctets);
  if (nCount > nMax) {
    // The surplus of a longer array written by a later version.
    u64 nSurplus = 0;
    const u64 nReste = dwGetReste();
    if (__builtin_mul_overflow(static_cast<u64>(nCount) - nMax, static_cast<u64>(nElementSize), &nSurplus)) {
      nSurplus = nReste;
    }
    // The skip is cut to what remains, so a surplus that is cut short puts the cursor at the end
    // instead of throwing.
    m_nCurseur += nSurplus < nReste ? nSurplus : nReste;
  } else if (nCount < nMax && pDefault != nullptr) {
    u8* q = static_cast<u8*>(p);
    for (u64 i = nCount; i < nMax; ++i) std::memcpy(q + i * nElementSize, pDefault, nElementSize);
  }
}

void CVJBuffer::SetAll(const void* p, unsigned long n) {
  // The old content is about to be replaced, so it is not decoded. The methods, the key and
  // m_nPremierCode stay, ready to code the new content.
  m_bCrypte = m_bPacke = m_bCode = false;
  __ResizeBuffer(n);
  if (n != 0) std::memmove(m_pbyData, p, n);
  m_nCurseur = 0;
}

void CVJBuffer::Set(CVJBuffer* pSrc, unsigned long n) {
  if (pSrc == this) {
    // Copy within one buffer: through a copy of the source bytes.
    __xPrepare(n);
    if (n > dwGetReste()) __xErreurDepassement(n);
    CSimpleBuffer cl(m_pbyData + m_nCurseur, n);
    __xEcrit(cl.pGetData(), n);
    return;
  }
  pSrc->__xPrepare(n);
  if (n > pSrc->dwGetReste()) pSrc->__xErreurDepassement(n);
  __xEcrit(pSrc->m_pbyData + pSrc->m_nCurseur, n);
  // Moved only once the write has succeeded, so a throw leaves the source's cursor in place.
  pSrc->m_nCurseur += n;
}

// Hands over the decoded content and puts both cursors at 0. With pDst equal to this, it only
// decodes and rewinds.
void CVJBuffer::GetAll(CVJBuffer* pDst) {
  if (m_bCode) __xDecodeTout();
  if (pDst != this) pDst->SetAll(m_pbyData, static_cast<unsigned long>(m_nTaille));
  m_nCurseur = 0;
  pDst->m_nCurseur = 0;
}

void CVJBuffer::SetAll(CVJBuffer* pSrc) { pSrc->GetAll(this); }

void CVJBuffer::SerialiseBuffer(CVJBuffer* pDst) {
  if (m_bCode) __xDecodeTout();
  m_nCurseur = 0;
  if (pDst == this) {
    // Writing into itself starts at offset 0, where the length field would cover the first bytes,
    // so the content is copied out first. A content of 100 bytes ends as 104.
    CSimpleBuffer cl(m_pbyData, m_nTaille);
    *pDst << static_cast<u32>(cl.nGetSize());
    pDst->__xEcrit(cl.pGetData(), cl.nGetSize());
    m_nCurseur = 0;
    return;
  }
  *pDst << static_cast<u32>(m_nTaille);
  pDst->__xEcrit(m_pbyData, m_nTaille);
}

void CVJBuffer::DeserialiseBuffer(CVJBuffer* pDst) {
  const u64 nDebut = m_nCurseur;
  u32 nLongueur = 0;
  __xLit(&nLongueur, sizeof(nLongueur));
  // The length field may lie before the coded part while the bytes it announces reach into it, so
  // the test is made again for them, ahead of the bounds check.
  __xPrepare(nLongueur);
  if (nLongueur > dwGetReste()) {
    m_nCurseur = nDebut;
    __xErreurDepassement(nLongueur);
  }
  if (pDst == this) {
    // SetAll may resize the block these bytes lie in, so they are copied out first. The buffer
    // then holds just the extracted content.
    CSimpleBuffer cl(m_pbyData + m_nCurseur, nLongueur);
    SetAll(cl.pGetData(), nLongueur);
    return;
  }
  pDst->SetAll(m_pbyData + m_nCurseur, nLongueur);
  m_nCurseur += nLongueur;
}

// ---------------------------------------------------------------------------
// Coding

int CVJBuffer::g_eGetCompresseurType(eBUFFER_PACKMETHOD e) {
  return e == BUFFER_PACK_AUCUN || e == BUFFER_PACK_1 ? 4 : -1;
}

void CVJBuffer::__AssureZone(u64 n) {
  const u64 nZone = m_pclCompresseur->m_pclCompresseur->dwTailleBufferCompression(n);
  // The zone is scratch space and is only ever grown here; a larger one is kept as it is.
  if (m_pbyZone != nullptr && m_nTailleZone >= nZone) return;
  m_pbyZone = static_cast<u8*>(XXMALLOC_pResize_(m_pbyZone, nZone));
  m_nTailleZone = nZone;
}

// Packs the coded part in place. Throws only before changing the content.
void CVJBuffer::__Pack() {
  if (m_pclCompresseur == nullptr) __vAllocPackObject();
  // With no byte past m_nPremierCode there is nothing to pack, yet the flag is set all the same;
  // __bUnpack clears it in the same case without looking for a block.
  if (m_nPremierCode < m_nTaille) {
    const u64 nCode = m_nTaille - m_nPremierCode;
    __AssureZone(nCode);
    CCompresseur& cl = *m_pclCompresseur;
    cl.m_pEntree = m_pbyData + m_nPremierCode;
    cl.m_nTailleEntree = nCode;
    cl.m_pSortie = m_pbyZone;
    cl.m_nTailleSortie = m_nTailleZone;
    const u32 m = cl.dwCompression();
    if (m == 0) throw std::bad_alloc();  // no room: cannot happen with the zone sized above
    __ResizeBuffer(m_nPremierCode + m);
    // m_pbyZone is read again here because __vReallocBuffer, when the resize calls it, may move
    // the zone along with the block.
    std::memcpy(m_pbyData + m_nPremierCode, m_pbyZone, m);
  }
  m_bPacke = true;
}

// Unpacks the coded part in place; false (content unchanged) for a damaged
// block. Throws only before changing the content.
bool CVJBuffer::__bUnpack() {
  if (m_nPremierCode >= m_nTaille) {
    m_bPacke = false;
    return true;
  }
  if (m_pclCompresseur == nullptr) __vAllocPackObject();
  const u8* pBloc = m_pbyData + m_nPremierCode;
  const u64 nCode = m_nTaille - m_nPremierCode;
  STEnteteBloc st;
  if (!blocpack::bLitEntete(pBloc, nCode, st)) return false;
  const CCompresseurBase& clBase = *m_pclCompresseur->m_pclCompresseur;
  const u32 a = clBase.vdwTailleEntree(pBloc, nCode);
  const u32 b = clBase.dwTailleDecompression(pBloc, nCode);
  // Sizes that are unknown, or an input size above the bytes present, end the attempt before
  // anything is allocated for the result.
  if (a == kBLOC_TAILLE_INCONNUE || b == kBLOC_TAILLE_INCONNUE || a > nCode) return false;
  // The bound holds for code streams only, so a copied block is exempt. For 10 data bytes it is
  // 45, and a header stating 46 is refused.
  if (st.byMethode != kBLOC_METHODE_COPIE && b > nPlafondLZW(st.dwTailleDonnees)) return false;
  if (m_nPremierCode + b > kTAILLE_MAX) return false;
  __AssureZone(b);
  CCompresseur& cl = *m_pclCompresseur;
  cl.m_pEntree = pBloc;
  cl.m_nTailleEntree = nCode;
  cl.m_pSortie = m_pbyZone;
  cl.m_nTailleSortie = m_nTailleZone;
  const u32 m = cl.dwDecompression(g_eGetCompresseurType(m_ePack));
  // The content is replaced only when the unpacked length equals the stated one, so a false return
  // leaves the coded bytes in place.
  if (m == kBLOC_TAILLE_INCONNUE || m != b) return false;
  __ResizeBuffer(m_nPremierCode + m);
  if (m != 0) std::memcpy(m_pbyData + m_nPremierCode, m_pbyZone, m);
  m_bPacke = false;
  return true;
}

// Enciphers or deciphers the coded part in place with the buffer's key.
bool CVJBuffer::__bCrypt(bool bChiffre) {
  if (m_pclCrypt == nullptr) __vAllocCryptObject();
  // Still null after the allocation hook: the method has no cipher, and nothing was done.
  if (m_pclCrypt == nullptr) return false;
  if (m_nPremierCode >= m_nTaille) return true;
  u8* p = m_pbyData + m_nPremierCode;
  const unsigned long n = static_cast<unsigned long>(m_nTaille - m_nPremierCode);
  // The cipher works in place and the length is taken as unchanged, so m_nTaille is not touched.
  return bChiffre ? m_pclCrypt->Crypt(p, n, &m_abyCle) : m_pclCrypt->Uncrypt(p, n, &m_abyCle);
}

// Packs first, then enciphers, because enciphered bytes hardly compress; __UncodeBuffer undoes the
// steps in the opposite order. Both flags are set step by step, so they tell what the bytes have
// really been through.
void CVJBuffer::__CodeBuffer() {
  if (m_bCode) return;
  bool bPackeIci = false;
  if (m_ePack != BUFFER_PACK_AUCUN && !m_bPacke) {
    __Pack();
    bPackeIci = true;
  }
  if (m_eCrypt != BUFFER_CRYPT_AUCUN && !m_bCrypte) {
    if (!__bCrypt(true)) {
      // The cipher could not run (its key table was refused for want of
      // memory): undo the packing so that the buffer stays plain, or, should
      // that fail too, leave it in the packed coded form it then has.
      bool bDefait = !bPackeIci;
      if (bPackeIci) {
        try {
          bDefait = __bUnpack();
        } catch (...) {
        }
      }
      // The bytes are still packed, and m_bCode has to say so, or later reads would take them for
      // plain ones.
      if (!bDefait) m_bCode = true;
      throw std::bad_alloc();
    }
    m_bCrypte = true;
  }
  m_bCode = true;
}

bool CVJBuffer::__UncodeBuffer() {
  if (!m_bCode) return true;
  bool bDechiffreIci = false;
  if (m_bCrypte) {
    if (!__bCrypt(false)) return false;
    m_bCrypte = false;
    bDechiffreIci = true;
  }
  if (m_bPacke) {
    // On failure the buffer goes back to the coded bytes it had, so that a
    // caller may set the right key and try again.
    bool bOk = false;
    try {
      bOk = __bUnpack();
    } catch (...) {
      // m_bCrypte was cleared after deciphering, so it is set again only once the bytes really are
      // enciphered anew. m_bCode stays true either way.
      if (bDechiffreIci && __bCrypt(true)) m_bCrypte = true;
      throw;
    }
    if (!bOk) {
      if (bDechiffreIci && __bCrypt(true)) m_bCrypte = true;
      return false;
    }
  }
  m_bCode = false;
  return true;
}

void CVJBuffer::ChangeFirstCodedByte(unsigned long n) {
  // The part was coded as one run from the old offset and could not be decoded from another, so it
  // is decoded before the limit moves. With n at or past the length, coding touches no byte.
  if (m_bCode) __xDecodeTout();
  m_nPremierCode = n;
}

void CVJBuffer::SetPassword(const wchar_t* psz) {
  // Decodes with the old key while it is still known; the new one serves from the next coding on.
  if (m_bCode) __xDecodeTout();
  if (m_eCrypt == BUFFER_CRYPT_AUCUN) return;
  __InitCrypt(psz, nullptr, nullptr);
}

void CVJBuffer::SetCryptKey(const Cle* pKey) {
  if (m_bCode) __xDecodeTout();
  if (m_eCrypt == BUFFER_CRYPT_AUCUN || pKey == nullptr) return;
  // Only a key given as bytes is compared. A derived key with equal bytes is still replaced, so
  // that its password is forgotten.
  if (m_eSourceCle == CLE_DONNEE && std::memcmp(m_abyCle, *pKey, sizeof(m_abyCle)) == 0) return;
  __InitCrypt(nullptr, nullptr, pKey);
}

void CVJBuffer::SetCryptMethod(eBUFFER_CRYPTMETHOD e) {
  if (m_bCode) __xDecodeTout();
  __ChangeMethodeCrypt(e);
}

bool CVJBuffer::SetPackMethod(eBUFFER_PACKMETHOD e) {
  // A coded part that cannot be decoded gives false and keeps the method, where SetCryptMethod
  // would throw.
  if (m_bCode && !__UncodeBuffer()) return false;
  __ChangeMethodePack(e);
  return true;
}

// Unlike SetPassword, does not decode first: the coded bytes stay as they are and will be
// deciphered with the new key. This is how another password can be tried after a failed decode.
void CVJBuffer::ChangePassword(const wchar_t* psz) {
  if (m_eCrypt == BUFFER_CRYPT_AUCUN) return;
  __InitCrypt(psz, nullptr, nullptr);
}

void CVJBuffer::ChangeCryptKey(const Cle* pKey) {
  if (m_eCrypt == BUFFER_CRYPT_AUCUN || pKey == nullptr) return;
  __InitCrypt(nullptr, nullptr, pKey);
}

// Changes the label and not the bytes: the caller declares whether the part is already enciphered
// with the new method.
void CVJBuffer::ChangeCryptMethod(eBUFFER_CRYPTMETHOD e, bool bAlreadyEnciphered) {
  __ChangeMethodeCrypt(e);
  m_bCrypte = bAlreadyEnciphered && m_eCrypt != BUFFER_CRYPT_AUCUN;
  // Follows the two step flags, so that the next access decodes exactly when a step is declared as
  // applied.
  m_bCode = m_bCrypte || m_bPacke;
}

void CVJBuffer::ChangePackMethod(eBUFFER_PACKMETHOD e, bool bAlreadyPacked) {
  __ChangeMethodePack(e);
  m_bPacke = bAlreadyPacked && m_ePack != BUFFER_PACK_AUCUN;
  m_bCode = m_bCrypte || m_bPacke;
}

void CVJBuffer::SetCodedData(const void* p, unsigned long n) {
  // A plain buffer is coded before the write reaches the coded part, so that the bytes past
  // m_nPremierCode are all in one state. The write then bypasses __xPrepare, which would decode
  // them again.
  if (!m_bCode && m_nCurseur + n > m_nPremierCode) __CodeBuffer();
  __EcritBrut(p, n);
}

void CVJBuffer::ForceCode() {
  if (!m_bCode) __CodeBuffer();
  // The coded bytes become the buffer's plain content: later reads return them as they are, and
  // with the methods dropped nothing decodes them or codes them twice.
  m_bCode = m_bPacke = m_bCrypte = false;
  m_nPremierCode = 0;
  __vFreeCryptObject();
  __vFreeZBuffer();
  __vFreePackObject();
  m_eCrypt = BUFFER_CRYPT_AUCUN;
  m_ePack = BUFFER_PACK_AUCUN;
}

// ---------------------------------------------------------------------------
// Simple buffers

CVJBuffer& operator<<(CVJBuffer& cl, const CSimpleConstBufferBase& clSimple) {
  // The length is stored in 32 bits; a size over the limit is refused before anything is written.
  if (clSimple.nGetSize() > CVJBuffer::kTAILLE_MAX) throw std::bad_alloc();
  cl << static_cast<u32>(clSimple.nGetSize());
  if (clSimple.nGetSize() != 0) cl.Set(clSimple.pGetData(), static_cast<unsigned long>(clSimple.nGetSize()));
  return cl;
}

CVJBuffer& operator<<(CVJBuffer& cl, const CSimpleBufferBase& clSimple) {
  return cl << CSimpleConstBufferBase(clSimple.pGetData(), clSimple.nGetSize());
}

namespace {

// Reads the u32 length of a stored simple buffer and its bytes, which the
// cursor passes; on failure the cursor is back before the length.
const u8* pbyLitSimple(CVJBuffer& cl, u32* pnLongueur) {
  const u64 nDebut = cl.dwGetOffset();
  try {
    cl >> *pnLongueur;
    return cl.xpbyLit(*pnLongueur);
  } catch (...) {
    // SeekNoResize neither resizes nor decodes, so putting the cursor back does not throw in turn.
    cl.SeekNoResize(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
    throw;
  }
}

}  // namespace

CVJBuffer& operator>>(CVJBuffer& cl, CSimpleBuffer& clSimple) {
  const u64 nDebut = cl.dwGetOffset();
  u32 n = 0;
  const u8* p = pbyLitSimple(cl, &n);
  try {
    clSimple.CopyBuffer(p, n);
  } catch (...) {
    // pbyLitSimple has already moved past the value; after a failed copy the cursor goes back
    // before its length, so that it can be read again.
    cl.SeekNoResize(static_cast<long>(nDebut), CVJBuffer::BUFFER_SEEK_DEBUT);
    throw;
  }
  return cl;
}

CVJBuffer& operator>>(CVJBuffer& cl, CSimpleBufferConveyor& clVue) {
  u32 n = 0;
  u8* p = const_cast<u8*>(pbyLitSimple(cl, &n));
  // The view points into the buffer's own block and holds until that block is resized, decoded or
  // freed. An empty value gives null rather than the address after the length.
  clVue.Set(n != 0 ? p : nullptr, n);
  return cl;
}

CVJBuffer& operator>>(CVJBuffer& cl, CSimpleConstBufferConveyor& clVue) {
  u32 n = 0;
  const u8* p = pbyLitSimple(cl, &n);
  clVue.Set(n != 0 ? p : nullptr, n);
  return cl;
}

}  // namespace vj
