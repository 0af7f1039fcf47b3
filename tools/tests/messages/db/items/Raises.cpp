// Raises of the fixture: two sound, three faulty.
constexpr unsigned int kERREUR_VERROU = 70004;

void Sound(const wchar_t* pszItem, const wchar_t* pszFichier, int n) {
  xThrowError(13, 1, 70001, pszItem, pszFichier);
  xThrowError(13, 2, 70003, static_cast<int>(n));
}

void Faulty(const wchar_t* pszFichier, const wchar_t* pszItem) {
  // One argument where the text reads two.
  xThrowError(13, 3, 70001u, pszItem);
  // A text given to a number's conversion.
  cl.SetUserError(&gstMyModuleInfo7, 70003, pszFichier);
  // A named number, one argument too many.
  _CXErrorModule7 cl(kERREUR_VERROU, pszFichier, pszItem);
}
