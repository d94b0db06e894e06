// The program each library is linked into whole, to show that it links with what it declares.
int main() {
  return 0;
}
