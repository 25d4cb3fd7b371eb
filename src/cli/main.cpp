// vorlanta-batch: placeholder until the command line lands.
int main() { return 0; }
