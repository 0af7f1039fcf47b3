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

  /** Implemented by the test: returns an object that is no String. */
  public static native String pasUneChaine();
}
