a program
