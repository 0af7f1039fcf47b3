// CVJBuffer: the serialisation buffer of the whole system. Everything stored
// in the system's own binary formats or sent in its own messages is written
// into one and read back from one, in the same order.
//
// A growable byte block (at most 0xFFFFFFFF used bytes) with one read/write
// cursor. Values are copied as the bytes that hold them in memory
// (little-endian, no alignment, no type tags), so a serialised record is
// exactly the concatenation of its fields.
//
// The coded part: every byte from the first coded byte to the end may be
// packed with the system's compressor and then enciphered (own scrambler or
// RC5) under a key, while the bytes before it (a plain header) stay readable.
// The coded form of a buffer is those plain bytes followed by the packed
// block (BlocCompresse.h) in place of the coded part, enciphered as a whole
// with the same length; there is no header of the buffer's own. The buffer
// switches forms by itself:
// - a plain read or write of n bytes at the cursor decodes the whole buffer
//   first when it is coded and cursor + n passes the first coded byte; string
//   readers, which do not know their length, decode whenever it is coded;
// - writing coded bytes (SetCodedData, xSetFromFile) encodes a plain buffer
//   first when the write reaches the coded part, and writing the buffer to a
//   file encodes it;
// - operations that need the whole content (GetAll, SerialiseBuffer, the
//   Set* method changes, ChangeFirstCodedByte) decode first.
//
// Readers distrust the bytes: a typed read, a count, a length or a string
// that reaches past the used end fails (throws the library's error with
// message kMSG_LECTURE, the cursor where it was) rather than read what is not
// there; Get, dwGet, SeekNoResize and the string readers keep their own
// answers to a short or malformed input (nothing read, the count read, a
// clamp, -1 or false). A coded part that cannot be decoded fails (throws,
// same message) every read and write that needs it, and the buffer keeps
// the coded bytes it had. Growing past 0xFFFFFFFF used bytes throws
// std::bad_alloc, as does running out of memory; both leave the buffer in
// the form it had.
//
// The default cipher password (used when a cipher method is set and neither
// password nor key is given) is a setting of the common library, the same in
// every deliverable: buffers written by one library are read by another and
// by later runs, so its value never changes once data has been stored with
// it. A password or key the caller set survives a change of cipher method:
// the key is derived again from it for the new cipher.
//
// Reference counted (CVJUnknown). A buffer belongs to one thread at a time
// and takes no lock; buffers of different threads may pack at once (the
// compressor engine serialises itself).
#pragma once

#include <bit>
#include <cstring>
#include <functional>
#include <type_traits>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCompresseur;
class CCrypt;
class CTString;
class CXFile;
class IXStream;
template <typename T>
class CXYString;

static_assert(std::endian::native == std::endian::little, "stored values are the little-endian bytes in memory");

// Storage for a string being read: given its length n in characters, the
// filler returns room for n + 1 wide characters (n = 0: empty the target);
// null when it has none.
class IStringFiller {
 public:
  virtual wchar_t* vpszPrepare(int n) = 0;

 protected:
  ~IStringFiller() = default;
};

class CVJBuffer : public CVJUnknown {
 public:
  enum eBUFFER_CRYPTMETHOD : u32 {
    BUFFER_CRYPT_AUCUN = 0,
    BUFFER_CRYPT_HOMEMADE = 1,  // the own scrambler
    BUFFER_CRYPT_RC5_12 = 2,    // RC5, 12 rounds
    BUFFER_CRYPT_RC5_16 = 3,    // RC5, 16 rounds
  };
  // Any other value counts as none.
  enum eBUFFER_PACKMETHOD : i32 {
    BUFFER_PACK_AUCUN = 0,
    BUFFER_PACK_1 = 1,  // unpacks from the enlarged coded length
    BUFFER_PACK_2 = 2,  // unpacks from the exact coded length
  };
  enum eBUFFER_SEEK : int {
    BUFFER_SEEK_DEBUT = 0,
    BUFFER_SEEK_COURANT = 1,
    BUFFER_SEEK_FIN = 2,  // from the used end
  };
  // String modes (stored forms below). The reader passes the writer's mode.
  enum EModeTString : u32 {
    MTS_LECTURE = 0,         // writes nothing; reads an empty byte, the marked form or the old 8-bit form
    MTS_UTF8_MARQUE = 1,     // marked UTF-8; an empty text as one zero byte
    MTS_ANSI = 2,            // old 8-bit: code page text and a zero byte
    MTS_UTF8_MARQUE_VIDE = 3,  // marked UTF-8, also for an empty text
    MTS_UTF8 = 4,            // UTF-8 text and a zero byte, no marks
  };
  // Counted Windows-1252 strings (GetQBStringAnsi).
  enum EQBStringNull : int {
    QBSTRING_SANS_ZERO = 0,      // no zero byte after the text
    QBSTRING_ZERO_TOUJOURS = 1,  // a zero byte always follows, also an empty text
    QBSTRING_ZERO_SI_TEXTE = 2,  // a zero byte follows a non-empty text only
  };

  // The marked UTF-8 form, n the UTF-8 byte length of the text (no zero in it):
  //   offset 0      u32 nMARK_START_TSTRINGUTF8 (bytes FF CE 88 F1)
  //   offset 4      u32 L = n + 13: both marks, this field, the text, its zero
  //   offset 8      n   the text
  //   offset 8 + n  1   0
  //   offset 9 + n  u32 nMARK_END_TSTRINGUTF8 (bytes FE ED 98 E1)
  static constexpr u32 nMARK_START_TSTRINGUTF8 = 0xF188CEFFu;
  static constexpr u32 nMARK_END_TSTRINGUTF8 = 0xE198EDFEu;
  static constexpr u32 kTSTRING_OFFSET_LONGUEUR = 4;
  static constexpr u32 kTSTRING_OFFSET_TEXTE = 8;
  static constexpr u32 kTSTRING_SURCOUT = 13;          // L - n
  static constexpr u32 kTSTRING_MIN = 14;              // smallest L read (13 in mode 3)

  static constexpr u64 kPAS_DEFAUT = 4096;
  static constexpr u64 kTAILLE_MAX = 0xFFFFFFFFull;    // most used bytes
  static constexpr u32 kTAILLE_CLE = 16;
  // Message of a read past the end or of a coded part that cannot be decoded.
  static constexpr unsigned int kMSG_LECTURE = 28003;
  // Conversion areas up to this size take no heap allocation.
  static constexpr u32 kZONE_CONVERSION_PILE = 1024;

  using Cle = unsigned char[16];

  // ---- Construction. Every constructor clears the flags, the first coded
  // byte and the default string mode, sets the methods and the cipher, then
  // holds nSize used bytes of undefined content with the cursor at 0.
  CVJBuffer();
  explicit CVJBuffer(unsigned long nSize);
  CVJBuffer(unsigned long nSize, unsigned long nStep);
  CVJBuffer(eBUFFER_PACKMETHOD ePack, unsigned long nSize, unsigned long nStep);
  // The key from a wide password, an 8-bit one or the 16 bytes themselves;
  // the default password when the one given is null.
  CVJBuffer(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, unsigned long nSize, unsigned long nStep,
            const wchar_t* pszPassword = static_cast<const wchar_t*>(nullptr));
  CVJBuffer(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, unsigned long nSize, unsigned long nStep,
            const char* pszPassword);
  CVJBuffer(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, unsigned long nSize, unsigned long nStep,
            const Cle* pKey);
  // No methods, step 4096, a copy of the simple buffer's bytes.
  explicit CVJBuffer(const CSimpleBuffer& cl);
  // Same methods, key (and its password) and step as src; first coded byte
  // 0; src's plain content (src is decoded, its cursor ends at 0).
  CVJBuffer(CVJBuffer& src);
  CVJBuffer& operator=(CVJBuffer& src);
  ~CVJBuffer() override;

  // Moves everything from src after freeing this buffer's own; src is left
  // empty with both methods 0. Nothing when src is this buffer.
  void Transfert(CVJBuffer* src);

  // ---- Size and cursor.
  // Relative to the start, the cursor or the used end (any other origin does
  // nothing; a target before the start is the start). A target past the
  // used end grows the used size to it.
  void Seek(long nOffset, eBUFFER_SEEK eOrigin);
  // The same, clamped to the used end.
  void SeekNoResize(long nOffset, eBUFFER_SEEK eOrigin);
  // Used size n (0 frees the storage).
  void SetSize(unsigned long n);
  // The used size reaches at least cursor + n.
  void Resize(unsigned int n);
  // Sets the step; resizes the storage to nSize when it is not 0 and differs
  // from the capacity; then the used size is 0 (the cursor stays).
  void InitMemoire(unsigned long nSize, unsigned long nStep);
  // The storage now holds n coded bytes the caller wrote: coded, packed and
  // enciphered as the methods say; used size n.
  void SetCodedSize(unsigned long n);
  // Moves n bytes inside the buffer (overlap allowed), growing the used size
  // to nTo + n when needed; the cursor goes to the start. The source must lie
  // within the used size.
  void MoveData(unsigned long nTo, unsigned long nFrom, unsigned long n);
  // Empty, plain, both methods 0; capacity and first coded byte kept; the
  // key returns to the default password.
  void ClearAll();
  // Decodes, hands the storage and its capacity to the caller (free it with
  // free) and forgets it: the buffer is empty.
  void GetOwnershipMemory(void** ppData, unsigned long* pnCapacity);
  // Forgets the storage without freeing it (the caller took the pointer).
  void GetOwnershipMemory();
  // Adopts p (from the throwing allocator or malloc) as storage of n used
  // bytes, plain, cursor at the start.
  void GiveOwnershipMemory(void* p, unsigned long n);

  u64 dwGetSize() const { return m_nTaille; }
  u64 dwGetOffset() const { return m_nCurseur; }
  u64 dwGetCapacity() const { return m_nCapacite; }
  u64 dwGetStep() const { return m_nPas; }
  u64 dwGetFirstCodedByte() const { return m_nPremierCode; }
  // Bytes between the cursor and the used end.
  u64 dwGetReste() const { return m_nCurseur < m_nTaille ? m_nTaille - m_nCurseur : 0; }
  // The storage as it stands (coded or plain); null when there is none.
  u8* pGetBuffer() const { return m_pbyData; }
  bool bIsCoded() const { return m_bCode; }
  bool bIsPacked() const { return m_bPacke; }
  bool bIsCrypted() const { return m_bCrypte; }
  eBUFFER_CRYPTMETHOD eGetCryptMethod() const { return m_eCrypt; }
  eBUFFER_PACKMETHOD eGetPackMethod() const { return m_ePack; }
  const unsigned char* pbyGetCryptKey() const { return m_abyCle; }
  // The string mode of operator>>(CTString&); 0 after construction.
  EModeTString eGetModeDeserialTString() const { return m_eModeDeserialTString; }
  void SetModeDeserialTString(EModeTString e) { m_eModeDeserialTString = e; }

  // ---- Bytes, counts and arrays.
  // Writes n bytes at the cursor, growing the used size; advances.
  void Set(const void* p, unsigned long n);
  // Reads n bytes when at least n remain (true); else reads nothing.
  bool Get(void* p, unsigned long n);
  // Reads min(n, remaining) bytes; returns that count.
  unsigned long dwGet(void* p, unsigned long n);
  CVJBuffer& operator<<(unsigned int n);
  // Typed values of fixed width: sizeof(T) bytes. Use the fixed-width types
  // (u32, i64 ...) for stored layouts: long is 8 bytes here.
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, wchar_t>)
  CVJBuffer& operator<<(T v) {
    __xEcrit(&v, sizeof(T));
    return *this;
  }
  template <typename T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, wchar_t>)
  CVJBuffer& operator>>(T& v) {
    __xLit(&v, sizeof(T));
    return *this;
  }
  // The n bytes at the cursor, which then passes them (decoded first under
  // the usual rule); throws when fewer remain (cursor kept). The pointer is
  // valid until the buffer changes.
  u8* xpbyLit(u64 n);
  // A u32 0 at the cursor; returns its offset (for SetNombreElement /
  // SetTaillePartie).
  unsigned long dwReserveNombreElement();
  unsigned int nReserveTaillePartie();
  // The u32 n at an offset (the cursor stays).
  void SetNombreElement(unsigned long nOffset, unsigned long n);
  // At nOffset, the number of bytes written after the reserved field:
  // cursor - nOffset - 4.
  void SetTaillePartie(unsigned int nOffset);
  // u32 nCount, then nCount x nElementSize bytes.
  void SetTableau(const void* p, unsigned long nCount, unsigned long nElementSize);
  // Reads the u32 count c and min(c, nMax) elements; the surplus of a larger
  // count is skipped (never past the used end); a smaller count leaves the
  // rest as copies of *pDefault when given.
  void GetTableau(void* p, unsigned long nMax, unsigned long nElementSize, const void* pDefault);
  // n plain bytes replace the content (flags cleared), cursor at the start.
  // REQUIRES: p does not point into this buffer's storage.
  void SetAll(const void* p, unsigned long n);
  // n bytes from pSrc's cursor to this cursor; both advance by n. pSrc must
  // hold n bytes from its cursor.
  void Set(CVJBuffer* pSrc, unsigned long n);
  // The whole plain content into pDst, then both cursors at their starts.
  void GetAll(CVJBuffer* pDst);
  void SetAll(CVJBuffer* pSrc);
  // Writes at pDst's cursor a u32 length and this buffer's plain content.
  void SerialiseBuffer(CVJBuffer* pDst);
  // Empties pDst and reads a u32 length L and L bytes into it.
  void DeserialiseBuffer(CVJBuffer* pDst);
  static void g_SerialiseBuffer(CVJBuffer* pSrc, CVJBuffer* pDst) { pSrc->SerialiseBuffer(pDst); }
  static void g_DeserialiseBuffer(CVJBuffer* pSrc, CVJBuffer* pDst) { pSrc->DeserialiseBuffer(pDst); }

  // ---- Strings (CVJBufferStrings.cpp).
  // Mode 1 to 4 (any other writes nothing). nCodePage serves mode 2.
  void SaveString(const wchar_t* psz, EModeTString eMode, int nCodePage);
  // The marked form; null counts as empty; with bShortEmpty an empty text is
  // one zero byte.
  void SaveStringNewUtf8Mark(const wchar_t* psz, bool bShortEmpty, int nCodePage);
  // The text in the code page and a zero byte; one zero byte when empty.
  void SaveStringOldAnsi(const wchar_t* psz, int nCodePage);
  void SaveStringOldAnsi(const char* psz);
  void SaveStringUtf8NoMark(const wchar_t* psz, int nCodePage);
  // The string at the cursor: the number of wide characters with the
  // terminator, -1 when malformed (cursor kept). nCount -1 measures (cursor
  // kept), 0 measures and skips, > 0 converts into p (at most nCount
  // characters, p[nCount - 1] always 0) and skips.
  int nReadString(wchar_t* p, int nCount, EModeTString eMode, unsigned int nCodePage);
  bool bSeekString(EModeTString eMode);
  bool bReadString(CXYString<wchar_t>& cl, EModeTString eMode, unsigned int nCodePage);
  bool bReadString(CTString& cl, EModeTString eMode, unsigned int nCodePage);
  bool bReadString(IStringFiller& cl, EModeTString eMode, unsigned int nCodePage);
  // A new string (STR_pszCreate, free with STR_Delete); null when malformed,
  // when memory runs out, or when empty and bNullIfEmpty.
  wchar_t* pszReadCreateString(bool bNullIfEmpty, EModeTString eMode, unsigned int nCodePage);
  // The old 8-bit form: counted as nReadString; into a wide string
  // (re)allocated with the throwing allocator (throws on a malformed one); or
  // the 8-bit text in place (skipped; null when malformed).
  int nReadStringOldAnsi(wchar_t* p, int nCount, unsigned int nCodePage);
  void xReadStringOldAnsi(wchar_t** ppsz, unsigned int nCodePage);
  const char* pszGetStringOldAnsi();
  // A zero-terminated 8-bit string, unconverted; false when malformed or when
  // it cannot be allocated (then skipped).
  bool bReadString(CXYString<char>& cl);
  // The caller's length field (nWidth bytes, 1 to 4, as they lie), then the
  // text's first n characters in Windows-1252, n = that length (+ 1 and the
  // zero byte with bZero).
  void SetQBStringAnsi(const wchar_t* psz, const void* pLength, unsigned long nWidth, bool bZero);
  // Reads a length field of nWidth bytes (copied into pLength) and the
  // Windows-1252 text into p (nCount characters).
  void GetQBStringAnsi(wchar_t* p, unsigned long nCount, void* pLength, unsigned long nWidth, EQBStringNull eNull);
  // The marked-form test: true with the text and L; for a single zero byte
  // when bShortEmpty, the zero byte and 1. Nothing moves.
  bool __bReadEnteteString(const char** ppszTexte, u32* pnLongueur, bool bShortEmpty, bool bVideMarque) const;
  // The marked form of mode 1 (an empty or null text is one zero byte).
  void SetString(const wchar_t* psz);
  CVJBuffer& operator<<(const CTString& cl);
  // The string at the cursor in mode 0 (Windows-1252 for the old 8-bit
  // form), and in the deserialisation string mode. A malformed string leaves
  // the target as bReadString leaves it; the buffer is returned in every
  // case.
  CVJBuffer& operator>>(CXYString<wchar_t>& cl);
  CVJBuffer& operator>>(CTString& cl);

  // ---- Coding.
  // The first coded byte, without decoding / after decoding.
  void DefineFirstCodedByte(unsigned long n) { m_nPremierCode = n; }
  void ChangeFirstCodedByte(unsigned long n);
  // Changes for a buffer of plain data (decoded first). SetPassword and
  // SetCryptKey need a cipher method; SetCryptMethod keeps a password or key
  // the caller set (the key is derived again for the new cipher).
  // SetPackMethod answers false when the content cannot be decoded.
  void SetPassword(const wchar_t* psz);
  void SetCryptKey(const Cle* pKey);
  void SetCryptMethod(eBUFFER_CRYPTMETHOD e);
  bool SetPackMethod(eBUFFER_PACKMETHOD e);
  // The same without decoding, for content already in the new form: the
  // flag sets the enciphered (packed) flag and the coded flag follows.
  void ChangePassword(const wchar_t* psz);
  void ChangeCryptKey(const Cle* pKey);
  void ChangeCryptMethod(eBUFFER_CRYPTMETHOD e, bool bAlreadyEnciphered);
  void ChangePackMethod(eBUFFER_PACKMETHOD e, bool bAlreadyPacked);
  // n coded bytes at the cursor (a plain buffer is encoded first when the
  // write reaches the coded part).
  void SetCodedData(const void* p, unsigned long n);
  // Encodes, then keeps the coded bytes as plain data with no method.
  void ForceCode();
  // Compressor type of a pack method: 4 for 0 and 1, -1 otherwise.
  static int g_eGetCompresseurType(eBUFFER_PACKMETHOD e);
  // Encodes a plain buffer (throws only for memory; the buffer stays plain).
  void __CodeBuffer();
  // Decodes a coded buffer; false when the packed block cannot be unpacked
  // (the buffer keeps the coded bytes it had, coded flag set).
  bool __UncodeBuffer();

  // ---- Files and streams (CVJBufferFichier.cpp). Their failures are the
  // file's and the stream's, thrown unchanged.
  // n coded bytes read from the file (at an offset, or at its position) or
  // the stream, at the cursor, as SetCodedData; with pnRead a short read cuts
  // the used size when the read area ended at the used end.
  void xSetFromFile(CXFile* pFile, unsigned long n, long long nOffset, unsigned int* pnRead);
  void xSetFromFile(CXFile* pFile, unsigned long n, unsigned int* pnRead);
  void xSetFromFile(IXStream* pStream, unsigned long n, unsigned int* pnRead);
  // The same for plain bytes.
  void xSetFromUncodedFile(IXStream* pStream, unsigned long n, unsigned int* pnRead);
  // The whole content becomes n bytes read from the file, marked coded.
  void xSetAllFromFile(CXFile* pFile, unsigned long n, long long nOffset, unsigned int* pnRead);
  void xSetAllFromFile(CXFile* pFile, unsigned long n, unsigned int* pnRead);
  // Encodes, then writes the whole used size; the buffer stays coded.
  void xToFile(CXFile* pFile, long long nOffset, unsigned int* pnWritten);
  void xToFile(CXFile* pFile, unsigned int* pnWritten);
  void xToFile(IXStream* pStream, unsigned int* pnWritten);
  // The same without exceptions: false when the transfer failed, the reason
  // in the file's or the stream's error object (a memory failure too); the
  // buffer keeps what the x twin leaves it.
  bool bSetFromFile(CXFile* pFile, unsigned long n, long long nOffset, unsigned int* pnRead);
  bool bSetFromFile(CXFile* pFile, unsigned long n, unsigned int* pnRead);
  bool bSetFromFile(IXStream* pStream, unsigned long n, unsigned int* pnRead);
  bool bSetFromUncodedFile(IXStream* pStream, unsigned long n, unsigned int* pnRead);
  bool bSetAllFromFile(CXFile* pFile, unsigned long n, long long nOffset, unsigned int* pnRead);
  bool bSetAllFromFile(CXFile* pFile, unsigned long n, unsigned int* pnRead);
  bool bToFile(CXFile* pFile, long long nOffset, unsigned int* pnWritten);
  bool bToFile(CXFile* pFile, unsigned int* pnWritten);
  bool bToFile(IXStream* pStream, unsigned int* pnWritten);

  // ---- The default cipher password of the library.
  // A copy of the text replaces the setting; null restores the built-in
  // value. Set it once, before any buffer uses it.
  static void s_SetMotDePasseDefaut(const wchar_t* psz);
  static const wchar_t* s_pszGetMotDePasseDefaut();
  static constexpr const wchar_t* kMOT_DE_PASSE_DEFAUT = L"Quiet harbor lamps glow by misty waves.";

 protected:
  // Every allocation of the buffer, so that a derived buffer can place its
  // memory elsewhere.
  virtual void __vAllocBuffer(u64 n);
  virtual void __vReallocBuffer(u64 n);
  virtual void __vFreeBuffer();
  virtual void __vAllocZBuffer();
  virtual void __vFreeZBuffer();
  virtual void __vAllocPackObject();
  virtual void __vFreePackObject();
  virtual void __vAllocCryptObject();
  virtual void __vFreeCryptObject();

  // The used size becomes n (growth step, shrinking slack, cursor rule).
  void __ResizeBuffer(u64 n);
  // Decodes when coded and cursor + n passes the first coded byte; throws
  // when the coded part cannot be decoded.
  void __xPrepare(u64 n);
  // Decodes whenever coded (string readers); throws as above.
  void __xDecodeTout();
  // Plain write / read of n bytes at the cursor (the read throws when fewer
  // than n remain, cursor kept).
  void __xEcrit(const void* p, u64 n);
  void __xLit(void* p, u64 n);
  // n bytes at the cursor without decoding; advances.
  void __EcritBrut(const void* p, u64 n);
  // The u32 v at an offset, the cursor kept.
  void __EcritU32A(u64 nOffset, u32 v);
  [[noreturn]] void __xErreurDepassement(u64 nDemande) const;

 private:
  enum eSOURCECLE : u8 { CLE_DEFAUT, CLE_MOTDEPASSE, CLE_MOTDEPASSE_ANSI, CLE_DONNEE };

  void __Init(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, u64 nSize, u64 nStep);
  void __InitCrypt(const wchar_t* pszW, const char* pszA, const Cle* pKey);
  // The constructors' common body: fields, cipher (when a password or key is
  // given), packer and storage; everything is released when a step throws.
  void __Construit(eBUFFER_CRYPTMETHOD eCrypt, eBUFFER_PACKMETHOD ePack, unsigned long nSize, unsigned long nStep,
                   bool bCrypt, const wchar_t* pszW, const char* pszA, const Cle* pKey);
  void __DeriveCle();
  void __OublieMotDePasse();
  void __ChangeMethodeCrypt(eBUFFER_CRYPTMETHOD e);
  void __ChangeMethodePack(eBUFFER_PACKMETHOD e);
  void __AssureZone(u64 n);
  void __Pack();
  bool __bUnpack();
  bool __bCrypt(bool bChiffre);
  void __LibereTout();
  void __CopieDepuis(CVJBuffer& src);
  u64 __nCible(long nOffset, eBUFFER_SEEK eOrigin, bool* pbValide) const;
  int __nConvertit(const char* pszTexte, u64 nOctets, unsigned int nCodePage, wchar_t* p, int nCount);
  int __nLitAnsi(wchar_t* p, int nCount, unsigned int nCodePage);
  void __EcritTexte8(const char* p, u64 n);
  // Reads n bytes at the cursor through fLecture (which reads exactly when
  // given no count): coded bytes, a plain buffer being encoded first when
  // they reach its coded part, or plain ones, decoded first. With pnRead a
  // short read that ends at the used end cuts the used size to what came. A
  // failure puts the used size and the cursor back.
  void __xLitFichier(const std::function<void(void*, u32, u32*)>& fLecture, unsigned long n, unsigned int* pnRead,
                     bool bCode);
  // The whole content becomes the bytes read, marked coded.
  void __xLitTout(const std::function<void(void*, u32, u32*)>& fLecture, unsigned long n, unsigned int* pnRead);

  eBUFFER_CRYPTMETHOD m_eCrypt = BUFFER_CRYPT_AUCUN;
  eBUFFER_PACKMETHOD m_ePack = BUFFER_PACK_AUCUN;
  bool m_bCrypte = false;  // the coded part lies enciphered
  bool m_bPacke = false;   // the coded part lies packed
  bool m_bCode = false;    // the content is in its coded form
  u64 m_nCapacite = 0;
  u64 m_nTaille = 0;       // used size, at most kTAILLE_MAX
  u64 m_nPremierCode = 0;  // first coded byte
  u64 m_nPas = kPAS_DEFAUT;
  u8* m_pbyData = nullptr;
  u64 m_nCurseur = 0;      // cursor offset
  u8* m_pbyZone = nullptr; // compressor output, while packing
  u64 m_nTailleZone = 0;
  CCompresseur* m_pclCompresseur = nullptr;
  EModeTString m_eModeDeserialTString = MTS_LECTURE;
  CCrypt* m_pclCrypt = nullptr;
  Cle m_abyCle = {};
  eSOURCECLE m_eSourceCle = CLE_DEFAUT;
  wchar_t* m_pszMotDePasse = nullptr;  // the caller's password (CLE_MOTDEPASSE)
  char* m_pszMotDePasseA = nullptr;    // (CLE_MOTDEPASSE_ANSI)
};

// Simple buffers: u32 length, then the bytes.
CVJBuffer& operator<<(CVJBuffer& cl, const CSimpleConstBufferBase& clSimple);
CVJBuffer& operator<<(CVJBuffer& cl, const CSimpleBufferBase& clSimple);
// The length must not pass the used end (the simple buffer is then left as
// it was and the read fails).
CVJBuffer& operator>>(CVJBuffer& cl, CSimpleBuffer& clSimple);
// Views into the serialisation buffer, valid while it is neither changed nor
// freed.
CVJBuffer& operator>>(CVJBuffer& cl, CSimpleBufferConveyor& clVue);
CVJBuffer& operator>>(CVJBuffer& cl, CSimpleConstBufferConveyor& clVue);

}  // namespace vj
