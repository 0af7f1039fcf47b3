// IDocumentXLS: the spreadsheet document component (object 1 of component
// 46, "DocumentXLS"), asked for through the library shop's long form
// (version 9, flag 1, requester 7). It lies outside the system: it opens a
// spreadsheet file, chooses a sheet, counts its rows and reads a cell by
// row and column (both from 0).
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query.
#pragma once

namespace vj {

class CAny;
class CXError;

class IDocumentXLS {
 public:
  static constexpr int kOBJET = 1;
  static constexpr int kCOMPOSANTE = 46;
  static constexpr int kVERSION_DEMANDEE = 9;
  static constexpr const wchar_t* kNOM = L"DocumentXLS";
  static constexpr int kDEMANDEUR = 7;

  virtual int vnGetVersionIDocumentXLS() { return 1; }  // 0
  virtual void vAddRef() = 0;                            // 1
  virtual void vRelease() = 0;                           // 2
  // 3: opens the file for reading with the calling machine; false with the
  // error filled.
  virtual bool vbOuvre(const wchar_t* pszFichier, void* pMachine, CXError* pclErreur) = 0;
  // 4: chooses the sheet (its number from 1); false with the error filled.
  virtual bool vbChoisitFeuille(int nFeuille, CXError* pclErreur) = 0;
  // 5: the rows of the chosen sheet.
  virtual int vnGetNbLignes() = 0;
  // 6: the value of a cell; false when it cannot be read.
  virtual bool vbLitCellule(int nLigne, int nColonne, CAny* pclValeur) = 0;
  // 7: closes the file.
  virtual void vFerme() = 0;

 protected:
  ~IDocumentXLS() = default;
};

}  // namespace vj
