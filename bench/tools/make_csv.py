"""Writes a CSV file of ROWS rows and 10 columns as spreadsheets export them (CRLF, a caption
row, quoted fields with commas and doubled quotes, UTF-8 text): make_csv.py PATH ROWS"""
import random
import sys

def main(path, rows):
    random.seed(7)
    words = ["alpha", "beta", "gamma", "delta", "São Paulo", "Zürich", "naïve", 'quote "x"', "a, b", "plain"]
    cities = words[:7]
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("id,name,city,amount,ratio,count,flag,code,note,date\r\n")
        for i in range(rows):
            word = random.choice(words)
            note = '"' + word.replace('"', '""') + '"' if ('"' in word or "," in word) else word
            out.write(f"{i},name{i % 977},{random.choice(cities)},{random.randint(0, 99999) / 100},"
                      f"{random.random():.6f},{random.randint(0, 1000)},{'true' if i % 3 else 'false'},"
                      f"C{i % 10007:05d},{note},2024-{1 + i % 12:02d}-{1 + i % 28:02d}\r\n")

if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
