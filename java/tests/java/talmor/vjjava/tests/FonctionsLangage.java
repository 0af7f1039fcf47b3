package talmor.vjjava.tests;

/** The static methods the language's Java functions call in the tests. */
public final class FonctionsLangage {
  private FonctionsLangage() {}

  /** What the last main received: "null" for a null array, else its elements joined by ",". */
  public static String dernierMain = "";

  public static void main(String[] args) {
    dernierMain = args == null ? "null" : String.join(",", args);
  }

  public static String dernierMain() {
    return dernierMain;
  }

  /** The class path, then the property vj.option. */
  public static String options() {
    return System.getProperty("java.class.path") + "|" + System.getProperty("vj.option");
  }

  public static int somme(int n, String s) {
    return n + 10 * s.length();
  }

  public static byte octet(byte b) {
    return (byte) (b + 1);
  }

  public static long long64(short s, long l) {
    return s + l;
  }

  public static boolean non(boolean b) {
    return !b;
  }

  public static char suivant(char c) {
    return (char) (c + 1);
  }

  public static double moitie(double d) {
    return d / 2;
  }

  public static float reel(float f) {
    return f * 2;
  }

  public static String accent(String s) {
    return s + "\u00e9\u4e2d";
  }

  public static String nul() {
    return null;
  }

  public static void lance(String s) {
    throw new IllegalStateException(s);
  }

  /** Its eighty texts joined: a call with more arguments than a small frame holds. */
  public static String quatreVingts(
      String a0, String a1, String a2, String a3, String a4, String a5, String a6, String a7, String a8,
      String a9, String a10, String a11, String a12, String a13, String a14, String a15, String a16,
      String a17, String a18, String a19, String a20, String a21, String a22, String a23, String a24,
      String a25, String a26, String a27, String a28, String a29, String a30, String a31, String a32,
      String a33, String a34, String a35, String a36, String a37, String a38, String a39, String a40,
      String a41, String a42, String a43, String a44, String a45, String a46, String a47, String a48,
      String a49, String a50, String a51, String a52, String a53, String a54, String a55, String a56,
      String a57, String a58, String a59, String a60, String a61, String a62, String a63, String a64,
      String a65, String a66, String a67, String a68, String a69, String a70, String a71, String a72,
      String a73, String a74, String a75, String a76, String a77, String a78, String a79) {
    return String.join("",
        a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21,
        a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39, a40, a41,
        a42, a43, a44, a45, a46, a47, a48, a49, a50, a51, a52, a53, a54, a55, a56, a57, a58, a59, a60, a61,
        a62, a63, a64, a65, a66, a67, a68, a69, a70, a71, a72, a73, a74, a75, a76, a77, a78, a79);
  }

  /** Implemented by the test: returns an object that is no String. */
  public static native String pasUneChaine();
}
