// CVJFile: the file facade that writes the typed header of the system's own
// file formats when it creates such a file, and reads and checks it when it
// opens one, so that a file of the wrong kind, of a foreign format or with a
// damaged start is refused before anything else is read.
//
// The typed header, 20 bytes, little-endian, at the start of the file (or at
// the offset the caller gives):
//   offset 0   4  signature: the bytes "TLM" and a zero byte
//   offset 4   4  u32 header size: 20 when written; a reader accepts more and
//                 skips the bytes beyond 20 (a later writer's)
//   offset 8   4  u32 file type
//   offset 12  2  u16 minor version: 0 when written
//   offset 14  1  u8 major version: 21 when written
//   offset 15  1  u8 product code of the writer (ms_byCodeProduitCourant)
//   offset 16  2  u16 format: the format given to the open that created it
//   offset 18  2  u16 reserved: 0
// The versions and the product code are kept, not checked: the formats that
// follow the header check their own versions.
//
// Failures of the header (signature, type, size, short write) reset the
// stream's error object, fill it (level 3, system error 0, a debug text, a
// numbered message, the file name) and throw a copy; the stream's own
// failures pass through unchanged. A failed open closes the file. One thread
// at a time.
#pragma once

#include "util/files/CXFile.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CVJFile : public CXFile {
 public:
  // The in-memory header: the same 20 bytes.
  struct _stENTETE_FICHIER_VORNIX {
    u8 abySignature[4];
    u32 nTailleEntete;
    u32 nType;
    u16 wVersionMineure;
    u8 byVersionMajeure;
    u8 byCodeProduit;
    u16 wFormat;
    u16 wReserve;

    void EncodeTo(u8 (&aby)[20]) const;
    void DecodeFrom(const u8 (&aby)[20]);
  };
  static_assert(sizeof(_stENTETE_FICHIER_VORNIX) == 20, "the header is 20 bytes in memory as on disk");

  static constexpr u32 kTAILLE_ENTETE = 20;
  static constexpr u8 kSIGNATURE[4] = {'T', 'L', 'M', 0};
  static constexpr u32 kSIGNATURE_U32 = 0x004D4C54u;  // the signature read as a u32
  static constexpr u8 kVERSION_MAJEURE = 21;
  static constexpr u16 kVERSION_MINEURE = 0;
  static constexpr const wchar_t* kTEXTE_VERSION = L"21.0";

  // File types of this system's engine; 0 accepts any type.
  static constexpr u32 kTYPE_TOUS = 0;
  static constexpr u32 kTYPE_DONNEES = 0x70001;
  static constexpr u32 kTYPE_INDEX = 0x70002;
  static constexpr u32 kTYPE_MEMO = 0x70003;
  static constexpr u32 kTYPE_ANALYSE = 0x70004;
  static constexpr u32 kTYPE_INDEX_TEXTE = 0x70006;  // an index whose name ends in ".ftx"
  // A window file of any product: never stored (written as 2).
  static constexpr u32 kTYPE_FENETRE_TOUT_PRODUIT = 0x20001;
  static constexpr u32 kTYPE_FENETRE = 2;

  // Messages.
  static constexpr unsigned int kMSG_ECRITURE_ENTETE = 28009;
  static constexpr unsigned int kMSG_TAILLE_ENTETE = 28011;
  static constexpr unsigned int kMSG_TYPE = 28259;
  static constexpr unsigned int kMSG_SIGNATURE = 28555;

  enum eFORMAT : int { FORMAT_AUCUN = 0 };

  // The expected type (0: any).
  explicit CVJFile(u32 nType = kTYPE_TOUS);
  CVJFile(IXStream* piStream, u32 nType);
  ~CVJFile() override = default;

  // Opens through CXFile::xOpen, then writes a new header (create 1536, or
  // create 512 when the open created the file, or bForce) or reads and
  // checks the existing one.
  void xOpen(const wchar_t* pszNom, eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
             IXStream::eCREATE eCreate, IXStream::eFLAG eFlag);
  void xOpenEx(const wchar_t* pszNom, eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
               IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, signed char bForce);
  // CXFile::xReopen, then the same choice without forcing; with create 512 a
  // file that holds bytes is never taken as new.
  void xReopen(eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare, IXStream::eCREATE eCreate,
               IXStream::eFLAG eFlag);
  using CXFile::xOpen;
  using CXFile::xReopen;

  // Reads and checks the header at *pnOffset; advances it by the stated
  // header size.
  virtual void xReadHeader(i64* pnOffset);
  // The object's header at *pnOffset; advances it by 20.
  virtual void xWriteHeader(i64* pnOffset);
  // Fills the caller's header from the object and writes it.
  virtual void xWriteHeaderEx(i64* pnOffset, _stENTETE_FICHIER_VORNIX* pstEntete);
  // Whether a type read is acceptable when the object expects a type other
  // than 0 and 0x20001: exactly the expected one here; derived files accept
  // families.
  virtual bool _vbAutoriseIdFichier(u32 nType);

  // ---- Class functions.
  static bool bIdReconnu(u32 nType);
  static const wchar_t* s_pszVerNomProduit(int nCode);
  static bool s_bIsProjet(u32 nType);
  static bool s_bTypeFenetreToutProduit(u32 nType, const wchar_t* pszNom);
  static bool s_bTypeCompatible(u32 nType, u32 nDemande, const wchar_t* pszNom);
  static u32 s_dwMigreTypeFenetreMobile(u32 nType);
  // Byte 15 of the file's header; 0 when the file does not exist or anything
  // fails.
  static u8 byGetCodeProduit(const wchar_t* pszNom);
  // The type in the header of a file of unknown kind; 0 for a file shorter
  // than the header or without the signature. With a name, the stream is
  // opened for reading (and closed after).
  static u32 xdwIdFichierInconnu(IXStream* piStream, const wchar_t* pszNom);
  static u32 xdwIdFichierInconnu(const wchar_t* pszNom);

  // The type in the header of a file of unknown kind, without exceptions:
  // 0xFFFFFFFF when the named file cannot be opened (for reading, no lock),
  // 0 when its first 20 bytes cannot be read or lack the signature.
  static u32 dwIdFichierInconnu(IXStream* piStream, const wchar_t* pszNom);
  static u32 dwIdFichierInconnu(const wchar_t* pszNom);
  // The file extension of a kind of project element (".vjp" ...); the empty
  // text for any other type.
  static const wchar_t* s_pszGetExtensionObjet(u32 nType);

  // ---- The forms without exceptions: false when the x twin failed, the
  // reason in the stream's error object.
  using CXFile::bOpen;
  using CXFile::bReopen;
  bool bOpen(const wchar_t* pszNom, eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
             IXStream::eCREATE eCreate, IXStream::eFLAG eFlag);
  bool bOpenEx(const wchar_t* pszNom, eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
               IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, signed char bForce);
  bool bReopen(eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare, IXStream::eCREATE eCreate,
               IXStream::eFLAG eFlag);
  bool bReadHeader(i64* pnOffset);
  bool bWriteHeader(i64* pnOffset);
  bool bWriteHeaderEx(i64* pnOffset, _stENTETE_FICHIER_VORNIX* pstEntete);

  // The product code written headers carry (0 unless set).
  static u8 ms_byCodeProduitCourant;
  static void s_SetCodeProduitCourant(u8 n) { ms_byCodeProduitCourant = n; }

  u32 nGetType() const { return m_nType; }
  void SetType(u32 n) { m_nType = n; }
  u8 byGetCodeProduit() const { return m_byCodeProduit; }
  u16 wGetVersionMajeure() const { return m_wVersionMajeure; }
  u16 wGetVersionMineure() const { return m_wVersionMineure; }
  u32 nGetTailleEntete() const { return m_nTailleEntete; }
  u16 wGetFormat() const { return m_wFormat; }
  // The modes of the last open, for a later open of the same file.
  IXStream::eACCESS eGetAccesOuverture() const { return m_eAccesOuverture; }
  IXStream::eSHARE eGetShareOuverture() const { return m_eShareOuverture; }
  IXStream::eFLAG eGetFlagOuverture() const { return m_eFlagOuverture; }

 protected:
  // Fills the stream's error (reset first) with level 3, system error 0, the
  // debug text, message n with its arguments and the file name, and throws a
  // copy.
  [[noreturn]] void __xErreur(const wchar_t* pszDebug, unsigned int n, ...) const;
  const wchar_t* __pszNom() const;
  void __NoteOuverture(IXStream::eACCESS eAccess, IXStream::eSHARE eShare, IXStream::eFLAG eFlag) {
    m_eAccesOuverture = eAccess;
    m_eShareOuverture = eShare;
    m_eFlagOuverture = eFlag;
  }

  u32 m_nType;
  u8 m_byCodeProduit = 0;
  u16 m_wVersionMajeure = 0;
  u16 m_wVersionMineure = 0;
  u32 m_nTailleEntete = 0;
  u16 m_wFormat = 0;
  u16 m_wReserve = 0;
  IXStream::eACCESS m_eAccesOuverture = IXStream::ACCESS_LECTURE;
  IXStream::eSHARE m_eShareOuverture = IXStream::SHARE_AUCUN;
  IXStream::eFLAG m_eFlagOuverture = IXStream::FLAG_AUCUN;
};

}  // namespace vj
