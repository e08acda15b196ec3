// Tessaly: a contact and mailing-list manager on an 80x25 text screen.
int main() { return 0; }
