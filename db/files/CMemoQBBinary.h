// CMemoQBBinary: the memo of a binary memo item (images, sounds, OLE
// objects, any bytes). Its chain starts with the 27-byte bin header, plain
// at the first block's offset + 21:
//   offset 0   19  as the text header (STMemoTexteEntete), kind 13
//   offset 19  8   offset of the info header chain, -1 when none
// The info header chain is one segment (coded from its first byte):
//   0   1  user type: 0 image, 1 sound, 2 OLE object, 3 binary
//   1   4  binary type given by the caller, 0 otherwise
//   5   4  modification time of the source file (seconds since 1970, UTC)
//   9   2  length of the file name in characters, 0 without a name
//   11  2  length of the user info in characters (at most 65,535)
//   13     the file name, Windows-1252, zero-terminated (when a name)
//          the user info, Windows-1252, zero-terminated (when any)
//          the thumbnail section (when the item asks for thumbnails;
//          CMemoQBBinaryVignettes.cpp gives its layout)
//
// The memo may stand for an attached file: a file whose bytes become the
// content only when the memo is written (streamed segment by segment),
// extracted or sent.
//
// Serialised forms (the tag is read by the caller):
//   local (tag 5): the common local form, bin header, info header, user
//     info (CSerializeRPC nullable), u32 attached, u32 loaded, u32 1, u32 1,
//     file name (CSerializeRPC nullable), u8 attached user type, u32
//     attached binary type
//   client/server (tag 36): the common client/server form, bin header,
//     info header, user info (nullable of the peer), u8 attached, u8
//     loaded, u8 header initialised, file name, u8 user type, u32 type
//   old client/server (tag 5): u8 description only, [the common local
//     form], bin header, info header, user info (old ANSI nullable), u32
//     attached, u32 loaded, [u32 1], file name, u8 user type, u32 type
//
// Damage: a first segment of another kind, or one that cannot be decoded,
// an info chain too short for its lengths, and a thumbnail section whose
// checksum fails raise 71404. Extraction without a target writes the
// stored name's last component in the current directory, never the stored
// path itself.
#pragma once

#include <string>

#include "db/files/CMemoQBText.h"
#include "util/strings/CKLBIN.h"

namespace vj {

class CAny;
class CItem;
class CXFile;
class IImagePnt;
class IServeurMemos;

struct STMemoBinEntete {
  static constexpr u32 kTAILLE = 27;
  STMemoTexteEntete stTexte;  // kind 13
  i64 oInfo = -1;
  STMemoBinEntete() { stTexte.byKind = CMemoE::kMEMO_BINAIRE; }
  void EncodeTo(u8* p) const;
  void DecodeFrom(const u8* p);
  void Efface() {
    stTexte.Efface();
    oInfo = 0;
  }
};

struct STMemoInfoEntete {
  static constexpr u32 kTAILLE = 13;
  u8 eTypeUtilisateur = CMemoE::USERMEMO_BIN;
  u32 nTypeBinaire = 0;
  u32 nTemps = 0;
  u16 nLongueurNom = 0;
  u16 nLongueurInfo = 0;
  void EncodeTo(u8* p) const;
  void DecodeFrom(const u8* p);
};

class CMemoQBBinary : public CMemoQB {
 public:
  static constexpr u8 kTAG_LOCAL = 5;
  static constexpr u8 kTAG_CS = 36;
  static constexpr u32 kOPT_CS_DESCRIPTION = 0x40;
  static constexpr unsigned int kSOURCE = 19;  // internal references 19.<point>
  static constexpr u32 kMAX_INFO = 65535;
  static constexpr u32 kOUVERTURE_PARTAGE_2 = 0x80000000u;
  // The item's property that asks for thumbnails.
  static constexpr u32 kITEM_VIGNETTES = 0x40000000u;
  // The kinds of the thumbnail section and of the store.
  static constexpr u8 kVIGNETTES_IMAGES = 1;
  static constexpr u8 kVIGNETTES_ERREUR = 2;
  // What bGetThumb gives.
  enum eTHUMBVALUE : int { THUMB_IMAGE = 1, THUMB_NOMBRE = 2, THUMB_ERREUR = 3, THUMB_MEILLEURE = 4 };

  // The item may be null; it is not owned and outlives the memo.
  explicit CMemoQBBinary(const CItem* pclItem = nullptr);
  ~CMemoQBBinary() override;

  u32 dwSizeOf() const override;
  void SetData(const u8* p, u32 n) override;
  u32 vxdwGetSizeInHeader() const override { return m_stBin.stTexte.nTaille; }
  CXYString<wchar_t> xcsInfoLong() const override;
  const STMemoBinEntete& stGetBinHeader() const { return m_stBin; }
  const STMemoInfoEntete& stGetInfoHeader() const { return m_stInfo; }

  // ---- Description.
  const wchar_t* vpszGetFileName() const { return m_bNom ? m_sNom.c_str() : nullptr; }
  const wchar_t* vpszGetUserInfo() const { return m_bInfo ? m_sInfo.c_str() : nullptr; }
  void xSetUserInfo(const wchar_t* psz);
  int veGetUserType() const { return m_bAttache ? m_eTypeAttache : m_stInfo.eTypeUtilisateur; }
  u32 vdwGetBinaryType() const { return m_stInfo.nTypeBinaire; }
  u32 vlGetFileTime() const { return m_stInfo.nTemps; }
  // The stored file time in local time, "%04d%02d%02d" and "%02d%02d%02d".
  CXYString<wchar_t> vxGetFileDate() const;
  CXYString<wchar_t> vxGetFileTime() const;
  void vxSetInfoAsAttachedFile(const wchar_t* pszNom, int eTypeUtilisateur, u32 nTypeBinaire, u32 nTaille,
                               u32 nTemps, const wchar_t* pszInfo);

  // Time (seconds since 1970) and size of a file; false with both 0 when
  // its status cannot be read; 71401 above 4,294,967,295 bytes.
  static bool _xbGetInfoFile(const wchar_t* pszNom, u32* pnTemps, u32* pnTaille);
  // The header information from a file (null name: the memo's own; null
  // user info: the current one); nothing when the name is no file.
  void xSetMemoHeaderInfo(const wchar_t* pszNom, int eTypeUtilisateur, const wchar_t* pszInfo);
  // The same with a kind text: "IMG", "WAV", "OLE" (any case), another
  // text 3; null keeps the user type.
  void xSetMemoHeaderInfo(const wchar_t* pszNom, const wchar_t* pszGenre, const wchar_t* pszInfo);

  // ---- Attached files.
  void xAttachFileToMemo(const wchar_t* pszNom, int eTypeUtilisateur, u32 nTypeBinaire, u32 nOptionOuverture);
  bool bAttachedFile() const { return m_bAttache; }
  bool bAttachedFileLoaded() const { return m_bCharge; }
  bool bHeaderInitialized() const { return m_bEnteteInit; }
  bool bThumbnailLoaded() const { return m_bVignettesChargees; }
  bool bReadAttachedFile() const { return m_bAttache && !m_bCharge; }
  void SetAttachedFileLoaded(bool bAttache, bool bCharge) {
    m_bAttache = bAttache;
    m_bCharge = bCharge;
  }
  // Loads a file into memory; kind text "IMG", "WAV", "OLE" or another
  // (null keeps the user type).
  void vxSetData(const wchar_t* pszChemin, const wchar_t* pszGenre, const wchar_t* pszInfo);
  void vxSetDataFromAttachedFile();
  // Before the memo is sent: an attached file not loaded is loaded.
  void vxPrepareMemoForSend() {
    if (bReadAttachedFile()) vxSetDataFromAttachedFile();
  }
  // Sending in parts: opens the attached file and keeps it open.
  void xOpenAttachedFile(u32* pnTaille);
  void xGetFirstBlockAttached(CVJBuffer* pclBuffer, u32 n);
  void vxGetBlock(u32 nOffset, u32 nLongueur, CSimpleBuffer* pclOut) override;
  void vCloseAttachedFile();

  // ---- The local file.
  void SetRecNum(i64 n) override { m_stBin.stTexte.llRecNum = n; }
  void SetItemMemoIndice(u16 n) override { m_stBin.stTexte.wIndice = n; }
  i64 llGetRecNum() const override { return m_stBin.stTexte.llRecNum; }
  u16 wGetItemMemoIndice() const override { return m_stBin.stTexte.wIndice; }
  i64 oGetInfoOffset() const override { return m_stBin.oInfo; }
  void xRead(i64 o) override;
  void xWrite() override;
  void xReadHeader() override;
  void xWriteHeader() override;
  // After xReadHeader. pszNom names the memo in messages; with bVerifie a
  // bad info offset is repaired (set to -1 and the bin header rewritten).
  void xReadInfoHeader(const wchar_t* pszNom, bool bVerifie, bool bAvecVignettes);

  // ---- Extraction. Without target (null or empty) the stored name's last
  // component, in the current directory (71405 without one). The file is
  // created or emptied; a failure leaves none behind.
  void xExtractFileFromMemo(const wchar_t* pszNomMessage, i64 o, const wchar_t* pszCible);
  void xExtractFileFromCurrentData(const wchar_t* pszCible);
  // The path extraction writes to; 71405 when there is none.
  std::wstring xsCheminExtraction(const wchar_t* pszCible) const;

  // ---- Serialised forms.
  bool bSerialize(CVJBuffer* pclBuffer, u32 nOptions) const;
  bool bDeserialize(CVJBuffer* pclBuffer, u32 nOptions);
  bool bSerializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nOptions) const;
  bool bDeserializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nOptions);
  bool bSerializeCSOld(CVJBuffer* pclBuffer, u32 nOptions) const;
  bool bDeserializeCSOld(CVJBuffer* pclBuffer, u32 nOptions);
  CMemoQBBinary* xpclGetCopy(bool bAvecContenu) const;
  // A copy for another thread's context (null when it cannot be made):
  // its item is the one the copy table holds for this memo's item, when
  // the context copied it, else the same description.
  CMemoQBBinary* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies) const;

  // ---- Thumbnails (CMemoQBBinaryVignettes.cpp).
  const CKLBIN& clGetThumbnails() const { return m_clVignettes; }
  // Appends a section built from a file, from bytes, from a loaded image,
  // or the error section; never fails.
  void __xSerializeThumbnailsFromFile(std::vector<u8>& tab, const wchar_t* pszChemin);
  void __xSerializeThumbnailsFromBuffer(std::vector<u8>& tab, const u8* pby, u32 n);
  void __xSerializeThumbnails(std::vector<u8>& tab, IImagePnt* piImage);
  static void __xSerializeThumbnailsError(std::vector<u8>& tab, const wchar_t* pszTexte);
  bool __bSerializeLoadedThumbnails(std::vector<u8>& tab) const;
  // Reads a section at *pnPos of the info segment into the store.
  void __xReadThumbnail(const wchar_t* pszNom, const u8* p, u32 n, u32* pnPos);
  // A thumbnail value for the language (always true).
  bool bGetThumb(const wchar_t* pszNomAcces, int eWhat, u32 nIndice, CAny* pclOut, u32 nLargeur, u32 nHauteur,
                 int nMode) const;
  void xCopyThumb(const CMemoQBBinary* pclAutre);
  // The thumbnails of a client memo, asked of its server once (message
  // 4419 in their place when the server cannot give them).
  void vxGetThumbFromServer(IServeurMemos* piServeur, i64 llRecNum);
  // The section checksum: the wrapping sum of the little-endian u32 words,
  // then the trailing bytes one by one.
  static u32 s_dwChecksumVignettes(const u8* p, u32 n);
  // The best-fit entry among (width, height) pairs for w x h and a mode;
  // -1 when none qualifies.
  static int s_nMeilleureVignette(const std::vector<std::pair<u32, u32>>& tab, u32 nLargeur, u32 nHauteur,
                                  int nMode);

 private:
  void __ResetInfoHeader();
  void __CloseOpenFile();
  bool __bItemVignettes() const;
  void __xWriteBuffer();
  void __xWriteAttachedFile();
  // The info header chain; its offset goes into the bin header.
  void __xWriteInfoHeader();
  // Header values from the attached file's status; raises the file
  // layer's error when it cannot be read.
  void __xInitHeaderWithAttachedFile();
  // Reads n bytes of the file at o into the content; 71403 on a short
  // read.
  void __xReadFromFile(CXFile* pclFichier, u32 n, u64 o, unsigned int nPoint);
  void __xOpen(CXFile* pclFichier, const wchar_t* pszChemin, bool bPartage2) const;

  const CItem* m_pclItem;
  STMemoBinEntete m_stBin;
  STMemoInfoEntete m_stInfo;
  std::wstring m_sInfo;
  bool m_bInfo = false;
  bool m_bAttache = false;
  bool m_bCharge = false;
  bool m_bEnteteInit = false;
  std::wstring m_sNom;  // '/' for every '\'
  bool m_bNom = false;
  int m_eTypeAttache = USERMEMO_BIN;
  u32 m_nTypeBinaireAttache = 0;
  u32 m_nOptionOuverture = 0;
  bool m_bVignettesChargees = false;
  CKLBIN m_clVignettes;
  CXFile* m_pclOuvert = nullptr;  // owned; the open attached file
  u64 m_nTailleOuvert = 0;
};

}  // namespace vj
